// Size rules of every window in both languages on the screen of this run: a window fits the
// screen, no visible control reaches beyond its window or covers a visible sibling, and every
// label, button, check box, group box and tab bar has room for its whole text.
#include "common/appstate.h"
#include "common/messagebox.h"
#include "config/sysinfo.h"
#include "dialogs/frmabout.h"
#include "dialogs/model.h"
#include "dialogs/setlanguage.h"
#include "dialogs/setport.h"
#include "exchange/alterpwd.h"
#include "exchange/password.h"
#include "exchange/readradio.h"
#include "exchange/writeradio.h"
#include "interchange/channellists.h"
#include "interchange/channel_csv.h"
#include "main/mainfrm.h"
#include "protocol/engine_support.h"
#include "service/debugfrm.h"
#include "service/factoryfrm.h"
#include "sim/sim_radio.h"
#include "support/simlink.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

using namespace kv::gui;

// Text as drawn: single ampersands mark the mnemonic and are not shown.
QString Shown(QString text) {
    // A doubled ampersand is swapped for a placeholder, each single ampersand is removed, and the
    // placeholder becomes one ampersand again. For example, "Save && &Exit" becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove('&');
    text.replace(QChar(1), '&');
    return text;
}

QString Describe(const QWidget* w) {
    // Gives "name (ClassName)" so each fault message names the control it is about.
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

// Controls whose inside is theirs to draw (scrolling views, editors, bars): checked as a whole.
bool Closed(const QWidget* w) {
    // CheckChildren does not look inside these controls. Buttons are included so their inner parts
    // are never checked as separate controls.
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QMenuBar*>(w) || qobject_cast<const QToolBar*>(w) ||
           qobject_cast<const QStatusBar*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QSlider*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

// Room the style keeps around a push button's text.
constexpr int kButtonTextMargin = 8;
// Room left of a group box title (frame corner and indent).
constexpr int kGroupTitleMargin = 12;
// Frames may touch or share a line: siblings overlap only when they share more than this.
constexpr int kOverlapSlack = 2;

// Adds a fault when a control's text needs more pixels than the control has; each kind of control
// is measured its own way.
void CheckText(const QWidget* w, QStringList& faults) {
    const QFontMetrics fm = w->fontMetrics();
    auto tooNarrow = [&](const QString& text, int need, int have) {
        if (need > have)
            faults << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(Describe(w), text).arg(need).arg(have);
    };
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        // Word-wrapped, empty and rich-text labels are skipped, because their text does not have a
        // single width per line.
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
            Qt::mightBeRichText(label->text()))
            return;
        // A label with selected text is measured as it stands, other labels with their mnemonics
        // removed. Each line is measured against the contents width minus the margin on both
        // sides.
        const QString text = label->hasSelectedText() ? label->text() : Shown(label->text());
        for (const QString& line : text.split('\n'))
            tooNarrow(line, fm.horizontalAdvance(line), label->contentsRect().width() - 2 * label->margin());
        return;
    }
    if (auto* check = qobject_cast<const QCheckBox*>(w)) {
        // The size hint width includes the check indicator and spacing, so it is compared whole
        // with the control's width.
        if (!check->text().isEmpty()) tooNarrow(Shown(check->text()), check->sizeHint().width(), check->width());
        return;
    }
    if (auto* radio = qobject_cast<const QRadioButton*>(w)) {
        if (!radio->text().isEmpty()) tooNarrow(Shown(radio->text()), radio->sizeHint().width(), radio->width());
        return;
    }
    if (auto* button = qobject_cast<const QPushButton*>(w)) {
        if (button->text().isEmpty()) return;
        // An icon adds its width plus 4 px. For example, 60 px of text with a 16 px icon needs 60
        // + 20 + 8 = 88 px.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        tooNarrow(Shown(button->text()), fm.horizontalAdvance(Shown(button->text())) + icon + kButtonTextMargin,
                  button->width());
        return;
    }
    if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        if (!group->title().isEmpty())
            tooNarrow(Shown(group->title()), fm.horizontalAdvance(Shown(group->title())) + kGroupTitleMargin,
                      group->width());
        return;
    }
    if (auto* table = qobject_cast<const QTableView*>(w)) {
        // Column titles fit their columns: the grid's columns are sized from its texts.
        const QHeaderView* header = table->horizontalHeader();
        if (!table->model() || header->isHidden()) return;
        const QFontMetrics hm = header->fontMetrics();
        // The header margin lies on both sides of a title, so it is counted twice.
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < header->count(); ++c) {
            // Hidden columns are skipped, and each line of a title is measured against its
            // column's width.
            if (header->isSectionHidden(c)) continue;
            const QString title = table->model()->headerData(c, Qt::Horizontal).toString();
            for (const QString& line : title.split('\n'))
                tooNarrow(line, hm.horizontalAdvance(line) + margin, header->sectionSize(c));
        }
        return;
    }
    if (auto* tabs = qobject_cast<const QTabWidget*>(w)) {
        // Tabs that do not fit are elided or scrolled.
        tooNarrow(QStringLiteral("tabs"), tabs->tabBar()->sizeHint().width(), tabs->width());
    }
}

// Checks the visible controls under parent against the window's rectangle and their siblings.
void CheckChildren(const QWidget* window, const QWidget* parent, QStringList& faults) {
    // Checks only the direct children of parent. It skips non-widgets, separate windows and hidden
    // widgets, then recurses into each child that is not closed, so the whole visible tree is
    // covered.
    std::vector<const QWidget*> shown;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible()) continue;
        if (qobject_cast<const QMdiSubWindow*>(w)) continue; // the MDI children are checked as windows
        shown.push_back(w);
        // The child's top-left corner is mapped into window coordinates, so nested controls are
        // checked against the window's rectangle and not their parent's.
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(inWindow))
            faults << QStringLiteral("%1 at (%2,%3 %4x%5) reaches beyond the window (%6x%7)")
                          .arg(Describe(w))
                          .arg(inWindow.x())
                          .arg(inWindow.y())
                          .arg(inWindow.width())
                          .arg(inWindow.height())
                          .arg(window->width())
                          .arg(window->height());
        CheckText(w, faults);
        if (!Closed(w)) CheckChildren(window, w, faults);
    }
    // Siblings are compared pairwise in their parent's coordinates.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const QRect both = shown[i]->geometry().intersected(shown[j]->geometry());
            // Both sides of the shared area must exceed 2 px, so two frames sharing a 1 px line
            // are not counted as overlapping.
            if (both.width() > kOverlapSlack && both.height() > kOverlapSlack)
                faults << QStringLiteral("%1 and %2 overlap").arg(Describe(shown[i]), Describe(shown[j]));
        }
}

QStringList WindowFaults(const QWidget* window) {
    QStringList faults;
    // The available geometry leaves out the screen areas the desktop reserves. Frame geometry
    // includes the window frame, so the whole window must fit.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // For an MDI child, the window tested against the screen is the main window around it.
    const QWidget* top = window->window();
    if (top->frameGeometry().width() > screen.width() || top->frameGeometry().height() > screen.height())
        faults << QStringLiteral("%1 (%2x%3) is larger than the screen (%4x%5)")
                      .arg(Describe(top))
                      .arg(top->frameGeometry().width())
                      .arg(top->frameGeometry().height())
                      .arg(screen.width())
                      .arg(screen.height());
    CheckChildren(window, window, faults);
    return faults;
}

void Settle() {
    // One round can post new events, such as layout requests, so several rounds let a window's
    // first showing settle.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A program folder with both language files and the language of the test chosen in SysInfo.Ini.
class Layout : public ::testing::TestWithParam<const char*> {
  protected:
    // Each test gets a fresh program folder in which SysInfo.Ini picks Language_ID 1 for Chinese
    // or 0 for English. The assertion after StartUp confirms that this language was the one
    // loaded.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (const char* name : {"English.Ini", "Chinese.Ini"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KV_BIN_DIR "/") + name, dir_.filePath(name)));
        QFile sys(dir_.filePath("SysInfo.Ini"));
        ASSERT_TRUE(sys.open(QIODevice::WriteOnly));
        sys.write(QByteArray("[SysInfo]\nLanguage_ID=") + (Chinese() ? "1" : "0") + "\n");
        sys.close();
        qputenv("KV5208_HOME", dir_.path().toUtf8());
        // Questions are answered No and file dialogs answer as if cancelled, so no window waits
        // for a user.
        state_.hooks.message = [](const QString&, const QString&, int) { return kResultNo; };
        state_.hooks.fileDialog = [](bool, const QString&, const QString&, const QString&) { return QString(); };
        kv::StartUp(state_.all, state_.lang);
        ASSERT_EQ(state_.all.LanguageName, Chinese() ? "Chinese" : "English");
    }
    void TearDown() override { qunsetenv("KV5208_HOME"); }
    bool Chinese() const { return std::string(GetParam()) == "Chinese"; }

    // Shows a window, waits for its first showing to settle, and returns its faults.
    QStringList Faults(QWidget& window) {
        window.show();
        Settle();
        return WindowFaults(&window);
    }

    QTemporaryDir dir_;
    AppState state_;
};

std::string Join(const QStringList& faults) {
    return faults.join('\n').toStdString();
}

TEST_P(Layout, MainWindowAndItsChildren) {
    TfMainFrm main(state_);
    main.showMaximized();
    Settle();
    EXPECT_TRUE(WindowFaults(&main).isEmpty()) << Join(WindowFaults(&main));
    const struct {
        Command tag;
        ChildKind kind;
    } children[] = {{Command::ChsInfo, ChildKind::ChsInfo}, {Command::ChsEdit, ChildKind::InfoEdit},
                    {Command::KeyFun, ChildKind::KeyFun},   {Command::VoxFun, ChildKind::VoxFun},
                    {Command::OptFun, ChildKind::OptFun},   {Command::InfoMsg, ChildKind::InfoMsg},
                    {Command::Dtmf, ChildKind::DtmfFun},    {Command::ScanFun, ChildKind::ScanFun}};
    for (const auto& c : children) {
        // Each command opens its editor inside the main window's MDI area.
        main.RunCommand(c.tag);
        Settle();
        QWidget* child = main.childWindow(c.kind);
        ASSERT_NE(child, nullptr) << static_cast<int>(c.tag);
        // An editor is cut where its frame in the main window is smaller than the editor.
        auto* frame = qobject_cast<QMdiSubWindow*>(child->parentWidget());
        ASSERT_NE(frame, nullptr);
        // The editor is checked against its own rectangle and then the frame's contents against
        // the frame, so an editor cut off by its frame is caught.
        QStringList faults = WindowFaults(child);
        CheckChildren(frame, frame, faults);
        EXPECT_TRUE(faults.isEmpty()) << Join(faults);
        // Nor does the frame leave an empty strip beside the editor.
        EXPECT_LE(frame->width(), frame->sizeHint().expandedTo(frame->minimumSizeHint()).width())
            << Describe(child).toStdString();
        // It stays within the main window's room wherever the editor can shrink to it.
        const QRect room = frame->mdiArea()->viewport()->rect();
        // This is only checked when the frame's minimum size fits inside the MDI viewport.
        if (frame->minimumSizeHint().width() <= room.width() && frame->minimumSizeHint().height() <= room.height()) {
            EXPECT_TRUE(room.contains(frame->geometry())) << Describe(child).toStdString();
        }
        // And where the room allows, the frame shows the whole editor: no scroll bar in the grid
        // opened when the main window first showed.
        const QSize wish = frame->sizeHint();
        // The room is measured from the frame's own position, so the frame must show the whole
        // editor only when its wish fits in the space left to the right or below it.
        if (wish.width() <= room.width() - frame->x()) {
            EXPECT_GE(frame->width(), wish.width()) << Describe(child).toStdString();
        }
        if (wish.height() <= room.height() - frame->y()) {
            EXPECT_GE(frame->height(), wish.height()) << Describe(child).toStdString();
        }
    }

    // The status bar: panels in their order, none covering another, date and time whole, a long
    // port path shortened but whole in the panel's tool tip.
    state_.all.PortName = "/tmp/a-rather-long-folder-name/and-a-long-device-link-name-0";
    main.UpdateStatus();
    Settle();
    QStatusBar* bar = main.statusBar();
    int right = 0;
    // The ten panels are found by name. Each must start at or after the right edge of the one
    // before and end inside the bar, and each panel's tool tip must equal its text.
    for (int i = 0; i < 10; ++i) {
        auto* panel = bar->findChild<QLabel*>(QStringLiteral("MainBarPanel%1").arg(i));
        ASSERT_NE(panel, nullptr) << i;
        EXPECT_GE(panel->x(), right) << "panel " << i << " is out of order or covers the one before";
        EXPECT_LE(panel->geometry().right(), bar->rect().right()) << "panel " << i;
        right = panel->geometry().right();
        EXPECT_EQ(panel->toolTip(), panel->text()) << i;
        if (i == 1 || i == 2) {
            // Panels 1 and 2 must fit their whole text within the contents width.
            EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width()) << i;
        }
    }
    // Panel 3's text must end with the end of the port path.
    EXPECT_TRUE(main.statusText(3).endsWith("and-a-long-device-link-name-0"));

    // Every tool button tells what it does.
    for (auto* tool : main.findChildren<QToolButton*>()) {
        // Hidden tool buttons and separators are skipped.
        if (tool->isVisible() && tool->defaultAction() && !tool->defaultAction()->isSeparator()) {
            EXPECT_FALSE(tool->toolTip().isEmpty()) << tool->defaultAction()->objectName().toStdString();
        }
    }

    // Leave without the exit question.
    state_.hooks.message = [](const QString&, const QString&, int) { return kResultYes; };
}

// Chooses a language in the language dialog the main window opens.
void ChooseLanguage(TfMainFrm& main, int language) {
    // The timer is queued before the command, so it fires inside the language dialog's own loop.
    // An ASSERT inside the lambda only leaves the lambda.
    QTimer::singleShot(0, [language] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QComboBox*>("cbLanguage");
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(language);
        dialog->findChild<QPushButton*>("btnOk")->click();
    });
    main.RunCommand(Command::Language);
    Settle();
}

TEST_P(Layout, TreeComesBackToItsWidthAfterALanguageRoundTrip) {
    TfMainFrm main(state_);
    main.showMaximized();
    Settle();
    auto* tree = main.findChild<QTreeWidget*>("cxTree");
    ASSERT_NE(tree, nullptr);
    // Every node's text is shown whole, in each language.
    auto textsFit = [tree](const char* when) {
        // The option is set up the way the tree's items are drawn, so the delegate's size hint
        // matches the real need.
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.decorationSize = tree->iconSize();
        option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < tree->model()->rowCount(parent); ++r) {
                const QModelIndex index = tree->model()->index(r, 0, parent);
                // Collapsed or unshown rows have an invalid rect and are skipped, but the walk
                // still recurses into them.
                const QRect shown = tree->visualRect(index);
                if (shown.isValid()) {
                    // The need is the item's left edge, which includes its indentation, plus the
                    // item's width; this must stay within the viewport.
                    const int need = shown.left() + tree->itemDelegate()->sizeHint(option, index).width();
                    EXPECT_LE(need, tree->viewport()->width()) << when << ": " << index.data().toString().toStdString();
                }
                walk(index);
            }
        };
        walk(QModelIndex());
    };
    textsFit("first shown");
    const int width = tree->width();
    // English is the first language of the list, Chinese the second.
    ChooseLanguage(main, Chinese() ? 0 : 1);
    textsFit("in the other language");
    ChooseLanguage(main, Chinese() ? 1 : 0);
    EXPECT_EQ(state_.all.LanguageName, Chinese() ? "Chinese" : "English");
    // After switching to the other language and back, the tree must return to the width it had
    // when first shown.
    EXPECT_EQ(tree->width(), width);
    textsFit("back in the first language");
    // Questions are answered Yes so the main window can close at the end of the test.
    state_.hooks.message = [](const QString&, const QString&, int) { return kResultYes; };
}

struct DialogCase {
    const char* name;
    // Builds the dialog from the test's state; name is used in SCOPED_TRACE.
    std::function<std::unique_ptr<QWidget>(AppState&)> make;
};

class DialogLayout : public Layout {};

// Used for the dialogs whose constructor takes only the state.
template <typename W> std::unique_ptr<QWidget> Make(AppState& state) {
    return std::make_unique<W>(state);
}

TEST_P(DialogLayout, EveryDialog) {
    // The simulated radio is declared before the list, so it outlives every SimLink the factory
    // and adjustment dialogs are given.
    kv::sim::SimRadio radio(kvtest::RadioMemory(state_.all));
    const DialogCase dialogs[] = {
        {"model", Make<TfModel>},
        {"port", Make<TfSetPort>},
        {"language", Make<TfSetLanguage>},
        {"about", Make<TfFrmAbout>},
        {"read", Make<TfReadRadio>},
        {"write", Make<TfWriteRadio>},
        {"password", Make<TfPassWord>},
        {"password change", Make<TfAlterPwd>},
        {"import choice", [](AppState& s) { return std::make_unique<TfImportChs>(s, "channels.csv"); }},
        {"import report",
         [](AppState& s) {
             auto report = std::make_unique<TfImportReport>(s);
             kv::TALL all = s.all;
             // The plan is made on a copy of the state, so the report has text to lay out while
             // the test's image stays unchanged.
             report->ShowPlan(kv::PlanChannelImport(
                 all, "Location,Frequency,Name\n1,446.00625\n20,446.0\n3,999.0\n", {}));
             return std::unique_ptr<QWidget>(std::move(report));
         }},
        {"factory",
         [&radio](AppState& s) {
             return std::make_unique<TfFactoryFrm>(s, std::make_unique<kvtest::SimLink>(radio));
         }},
        {"adjustment",
         [&radio](AppState& s) {
             return std::make_unique<TfDebugFrm>(s, std::make_unique<kvtest::SimLink>(radio));
         }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<QWidget> window = d.make(state_);
        const QStringList faults = Faults(*window);
        EXPECT_TRUE(faults.isEmpty()) << Join(faults);
        // Each dialog is closed and settled before the next one opens.
        window->close();
        Settle();
    }
}

TEST_P(DialogLayout, ReadingAndWritingSayHowToBegin) {
    const QString how = Chinese() ? QStringLiteral("请用编程线连接电台并打开电台电源，然后按“确定”。")
                                  : QStringLiteral("Connect the radio with the programming cable, switch it on, "
                                                   "then press Ok.");
    for (auto make : {Make<TfReadRadio>, Make<TfWriteRadio>}) {
        std::unique_ptr<QWidget> window = make(state_);
        window->show();
        Settle();
        auto* label = window->findChild<QLabel*>("lHow");
        ASSERT_NE(label, nullptr) << window->objectName().toStdString();
        EXPECT_TRUE(label->isVisible());
        // The instruction label must be visible and show exactly the sentence of the test's
        // language.
        EXPECT_EQ(label->text(), how);
        window->close();
        Settle();
    }
}

TEST_P(DialogLayout, MessageWindow) {
    // With no hook, ShowMessageBox shows a real message box, which the timer below finds as the
    // active modal widget.
    state_.hooks.message = nullptr;
    QStringList faults;
    bool seen = false;
    const QString text = QString::fromStdString(state_.lang.SaveProgram);
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        // If no box opens, seen stays false and the test fails.
        if (!box) return;
        seen = true;
        Settle();
        faults = WindowFaults(box);
        // Rejecting the box ends its loop, so ShowMessageBox returns.
        if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->reject();
    });
    ShowMessageBox(state_, QStringLiteral("Confirmation"), text, kMsgYesNo);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(faults.isEmpty()) << Join(faults);
}

// Each test of both suites runs once with "English" and once with "Chinese"; Chinese() reads this
// value.
INSTANTIATE_TEST_SUITE_P(Languages, Layout, ::testing::Values("English", "Chinese"));
INSTANTIATE_TEST_SUITE_P(Languages, DialogLayout, ::testing::Values("English", "Chinese"));

} // namespace
