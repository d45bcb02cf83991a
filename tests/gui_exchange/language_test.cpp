// The windows' texts in the language files: every text names a control of its window, and a
// language other than the first translates the window when it is shown.
#include "exchange_fixture.h"

#include "exchange/alterpwd.h"
#include "exchange/password.h"
#include "exchange/readradio.h"
#include "exchange/writeradio.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace kvtest;

// name is both the window's object name and the stem of its language fragment files. make builds
// the window from the state alone.
struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(kv::gui::AppState&)> make;
};

// Lets gtest print a failing parameter by its window name.
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

// Reads the whole file into a string. A file that cannot be opened gives an empty string, which
// the test rejects with its ASSERT_FALSE on text.empty().
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shown text of a control for the key's kind (Caption or Hint).
QString ShownText(QWidget* w, const QString& kind) {
    // Hint keys always compare the tooltip. Caption keys try a label, then a button, then a group
    // box, and otherwise use the window title, which covers a key naming the window itself.
    if (kind == "Hint") return w->toolTip();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
    return w->windowTitle();
}

class WindowTexts : public ExchangeWindowTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowTexts, EveryTextOfBothLanguagesReachesItsControl) {
    const WindowCase& c = GetParam();
    // A per-process temporary folder keeps parallel test runs from sharing one Test.Ini.
    const fs::path dir = fs::temp_directory_path() / ("kv5208-gui-lang-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* suffix : {"en", "zh"}) {
        SCOPED_TRACE(suffix);
        const fs::path fragment =
            fs::path(KV_SOURCE_DIR) / "lang/fragments" / (std::string(c.name) + "." + suffix + ".ini");
        const std::string text = ReadFile(fragment);
        ASSERT_FALSE(text.empty()) << fragment;
        // The fragment becomes the whole language file "Test.Ini". ProgramFolder needs its
        // trailing slash, and the three settings are set before make, so the window is built and
        // shown with this language chosen.
        std::ofstream(dir / "Test.Ini") << text;
        state_.all.ProgramFolder = dir.string() + "/";
        state_.all.LanguageName = "Test";
        state_.all.LanguageId = 1;

        std::unique_ptr<QWidget> window = c.make(state_);
        window->show();
        int checked = 0;
        std::istringstream lines(text);
        std::string line;
        // Parses key=value lines and skips blank lines, section headers, ';' comments and lines
        // without '='. The key splits at its first dot: for "btnOk.Caption", name is btnOk and
        // kind is Caption.
        while (std::getline(lines, line)) {
            const auto eq = line.find('=');
            if (line.empty() || line[0] == '[' || line[0] == ';' || eq == std::string::npos) continue;
            const QString key = QString::fromStdString(line.substr(0, eq));
            const QString value = QString::fromStdString(line.substr(eq + 1));
            const QString name = key.section('.', 0, 0), kind = key.section('.', 1);
            QWidget* control =
                name == window->objectName() ? window.get() : window->findChild<QWidget*>(name);
            ASSERT_NE(control, nullptr) << "no control " << name.toStdString();
            EXPECT_EQ(ShownText(control, kind), value) << key.toStdString();
            ++checked;
        }
        // More than three texts must be checked, so a fragment that parsed to almost nothing
        // cannot pass.
        EXPECT_GT(checked, 3);
        // Dialogs are rejected before the window is destroyed at the end of the iteration, and the
        // next language builds a new window.
        if (auto* dialog = qobject_cast<QDialog*>(window.get())) dialog->reject();
    }
    fs::remove_all(dir);
}

// One factory instantiation per window type, so WindowCase can hold a plain function.
template <typename W> std::unique_ptr<QWidget> Make(kv::gui::AppState& state) {
    return std::make_unique<W>(state);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowTexts,
                         ::testing::Values(WindowCase{"fReadRadio", Make<kv::gui::TfReadRadio>},
                                           WindowCase{"fWriteRadio", Make<kv::gui::TfWriteRadio>},
                                           WindowCase{"fAlterPwd", Make<kv::gui::TfAlterPwd>},
                                           WindowCase{"fPassWord", Make<kv::gui::TfPassWord>}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             // Test names end in the window's object name, for example
                             // …/fReadRadio.
                             return std::string(info.param.name);
                         });

} // namespace
