// File > Import Channels, Export Channels, Print Preview and Export PDF through the main window.
#include "codec/channel.h"
#include "common/messagebox.h"
#include "config/sysinfo.h"
#include "interchange/channel_csv.h"
#include "interchange/channellists.h"
#include "main/mainfrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

namespace {

using namespace kv::gui;

// Runs act on the modal window once it is shown (the window's own exec() waits for it).
void WhenModal(std::function<void(QWidget*)> act, int tries = 200) {
    // The first try runs at 0 ms and each retry waits 10 ms, up to 200 retries. Because the timer
    // is queued before the action that opens the window, it fires inside that window's own event
    // loop. If no modal window appears in time, act is never run.
    QTimer::singleShot(tries == 200 ? 0 : 10, [act, tries] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            act(w);
            return;
        }
        if (tries > 0) WhenModal(act, tries - 1);
    });
}

std::string FixturePath() {
    // The fixture lies in the source tree, so the test reads it where it stands.
    return std::string(KV_SOURCE_DIR) + "/tests/interchange/fixtures/other_tool.csv";
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so it compares equal to an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ChannelLists : public ::testing::Test {
  protected:
    // Points KV5208_HOME at a temporary folder holding both language files, so the test never
    // touches a real home folder. The hooks stand in for message boxes and file dialogs: each
    // asked question and each file dialog request is recorded and answered from the front of a
    // queue.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("KV5208_HOME", dir.path().toUtf8());
        for (const char* name : {"English.Ini", "Chinese.Ini"})
            ASSERT_TRUE(QFile::copy(QString(KV_BIN_DIR) + "/" + name, dir.filePath(name)));
        state = std::make_unique<AppState>();
        state->hooks.message = [this](const QString&, const QString& text, int) {
            messages << text;
            // With no queued answer, every question is answered No.
            return answers.empty() ? kResultNo : [this] {
                const int a = answers.front();
                answers.pop_front();
                return a;
            }();
        };
        state->hooks.fileDialog = [this](bool save, const QString& title, const QString& folder,
                                         const QString& filter) {
            asked.push_back({save, title, folder, filter});
            // With no queued path, the file dialog answers as if cancelled.
            if (paths.empty()) return QString();
            const QString p = paths.front();
            paths.pop_front();
            return p;
        };
        // StartUp runs only after the home folder and the hooks are set.
        kv::StartUp(state->all, state->lang);
        main = std::make_unique<TfMainFrm>(*state);
        main->show();
        QApplication::processEvents();
        kv::CreateChannel(state->all, 9, "450.00000");
        kv::CreateChannel(state->all, 16, "462.56250");
        // Clearing Modified after creating channels 9 and 16 means a test sees only the changes
        // its own commands make.
        state->all.Modified = 0;
    }
    void TearDown() override {
        // The hook is replaced before the main window goes, so any question asked while it closes
        // gets No without using the fixture's queues.
        state->hooks.message = [](const QString&, const QString&, int) { return kResultNo; };
        main.reset();
        qunsetenv("KV5208_HOME");
    }

    // Triggers a menu action by its object name. Any modal window the action opens runs its own
    // loop inside trigger(), which is where WhenModal timers fire. processEvents then flushes the
    // work the action queued.
    void Run(const char* action) {
        QAction* a = main->action(action);
        ASSERT_NE(a, nullptr) << action;
        ASSERT_TRUE(a->isVisible());
        a->trigger();
        QApplication::processEvents();
    }

    // One record per file dialog request, in the order they were made.
    struct Asked {
        bool save;
        QString title, folder, filter;
    };
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    std::unique_ptr<TfMainFrm> main;
    QStringList messages;
    std::deque<int> answers;
    std::deque<QString> paths;
    std::vector<Asked> asked;
};

TEST_F(ChannelLists, ImportAppliesTheChoiceAndEndsWithTheReport) {
    paths.push_back(QString::fromStdString(FixturePath()));
    QString report;
    WhenModal([&](QWidget* w) {
        auto* choice = dynamic_cast<TfImportChs*>(w);
        ASSERT_NE(choice, nullptr);
        choice->findChild<QRadioButton*>("rbReplace")->setChecked(true);
        choice->findChild<QCheckBox*>("cbRenumber")->setChecked(true);
        // The watcher for the report is queued before OK is clicked, so it fires once the report
        // window opens after the choice window closes.
        WhenModal([&](QWidget* r) {
            auto* window = dynamic_cast<TfImportReport*>(r);
            ASSERT_NE(window, nullptr);
            report = window->reportText();
            window->findChild<QPushButton*>("btnClose")->click();
        });
        choice->findChild<QPushButton*>("btnOk")->click();
    });
    Run("nImport_Chs");

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].save);
    EXPECT_EQ(asked[0].title, "Import Channels");
    EXPECT_EQ(asked[0].filter, "CSV File(*.csv)");
    // The expected counts and lines come from the fixture file's rows.
    EXPECT_TRUE(report.startsWith("6 rows taken, 2 skipped.\nline 2: location 1 -> channel 1\n"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("line 10: location 17 -> channel 6 (location 17 renumbered to channel 6)"));
    EXPECT_TRUE(report.contains("line 9: location 7 skipped: unknown tone \"DTCS-R\""));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // Replaced: the file's six channels, channels 9 and 16 no longer in use.
    EXPECT_EQ(kv::CountChannels(state->all, 16, kv::kInUseMap), 6);
    EXPECT_FALSE(kv::ChannelFlag(state->all, 16, kv::kInUseMap));
    EXPECT_EQ(state->all.Modified, 1);
}

TEST_F(ChannelLists, ImportIsOneUndoStep) {
    // Recording the fixture's channels as their own undo step gives a state to undo back to.
    main->RecordChange("set up"); // the fixture's channels 9 and 16 are the state before the import
    const kv::RadioImage before = state->all.Image;
    paths.push_back(QString::fromStdString(FixturePath()));
    WhenModal([&](QWidget* w) {
        auto* choice = dynamic_cast<TfImportChs*>(w);
        ASSERT_NE(choice, nullptr);
        WhenModal([&](QWidget* r) { r->findChild<QPushButton*>("btnClose")->click(); });
        choice->findChild<QPushButton*>("btnOk")->click();
    });
    Run("nImport_Chs");
    const kv::RadioImage imported = state->all.Image;
    ASSERT_NE(imported, before);
    EXPECT_EQ(main->action("nUndo")->text().remove('&'), "Undo Import Channels");

    Run("nUndo");
    EXPECT_EQ(state->all.Image, before);
    EXPECT_TRUE(kv::ChannelFlag(state->all, 9, kv::kInUseMap));
    Run("nRedo");
    EXPECT_EQ(state->all.Image, imported);
    Run("nUndo");
    // The first Undo reverses the import and the second reverses "set up". Channel 9 being free
    // again shows the import took exactly one step.
    Run("nUndo"); // back before the fixture's channels: the import was a single step
    EXPECT_FALSE(kv::ChannelFlag(state->all, 9, kv::kInUseMap));
}

TEST_F(ChannelLists, RefusedOrCancelledImportLeavesTheImage) {
    const auto before = state->all.Image;
    const QString bad = dir.filePath("bad.csv");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Location,Name,Frequency\n1,a,446.0\n1,b,447.0\n");
    f.close();

    paths.push_back(bad);
    WhenModal([](QWidget* w) { w->findChild<QPushButton*>("btnOk")->click(); });
    Run("nImport_Chs");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "line 3, column 1 (Location): location 1 was already given on line 2");

    paths.push_back(QString::fromStdString(FixturePath()));
    // This time the choice window is cancelled after the file was chosen.
    WhenModal([](QWidget* w) { w->findChild<QPushButton*>("btnCancel")->click(); });
    Run("nImport_Chs");
    // The second dialog opened where the first file was chosen.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].folder, dir.path());

    // No path is queued, so the file dialog answers empty and the import stops there. None of the
    // three attempts changes the image or Modified, and only the first one shows a message.
    Run("nImport_Chs"); // the file dialog cancelled
    EXPECT_EQ(state->all.Image, before);
    EXPECT_EQ(state->all.Modified, 0);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(ChannelLists, ExportWritesTheListAndAsksBeforeReplacing) {
    // Typing "list" with no suffix makes the export write "list.csv".
    paths.push_back(dir.filePath("list")); // no suffix typed
    Run("nExport_Chs");
    const QString path = dir.filePath("list.csv");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(ReadFile(path).toStdString(), kv::ExportChannelsCsv(state->all));
    EXPECT_TRUE(asked[0].save);

    // Replacing the file is asked; No keeps it as it was.
    QFile(path).resize(0);
    paths.push_back(path);
    answers.push_back(kResultNo);
    Run("nExport_Chs");
    EXPECT_EQ(messages, QStringList{"The File is Exists,Replace it?"});
    EXPECT_EQ(ReadFile(path).size(), 0);
}

TEST_F(ChannelLists, ExportPdfAndPrintPreviewShowTheSheetOnOnePage) {
    paths.push_back(dir.filePath("sheet.pdf"));
    Run("nExport_Pdf");
    ASSERT_TRUE(QFile::exists(dir.filePath("sheet.pdf")));
    EXPECT_EQ(asked[0].filter, "PDF File(*.pdf)");
    // pdftotext -layout prints the PDF's text to standard output, which is read in 4096-byte
    // blocks so the frequencies can be searched for in it.
    FILE* p = ::popen(("pdftotext -layout '" + dir.filePath("sheet.pdf").toStdString() + "' -").c_str(), "r");
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        text.append(buf, n);
    ::pclose(p);
    EXPECT_NE(text.find("450.00000"), std::string::npos) << text;
    EXPECT_NE(text.find("462.56250"), std::string::npos);

    int pages = -1;
    WhenModal([&](QWidget* w) {
        auto* preview = w->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        // pageCount() is read after updatePreview(), so the count reflects the sheet as it is laid
        // out now.
        preview->updatePreview();
        pages = preview->pageCount();
        w->close();
    });
    Run("nPrint_Show");
    EXPECT_EQ(pages, 1);
}

TEST_F(ChannelLists, ChineseReportAndMenu) {
    state->all.LanguageId = 1;
    state->all.LanguageName = "Chinese";
    kv::LoadLanguage(state->all, state->lang, "Chinese");
    // The language is loaded and then applied to the main window, so the menu and dialog texts
    // change before the checks.
    ApplyLanguage(*state, main.get(), true);
    EXPECT_EQ(main->action("nImport_Chs")->text(), "导入信道(&I)...");
    Run("nImport_Chs"); // the file dialog, cancelled, is titled after the menu entry
    ASSERT_EQ(asked.size(), 1u);
    // The dialog title is the menu text without its mnemonic and ellipsis.
    EXPECT_EQ(asked[0].title, "导入信道");

    TfImportReport report(*state);
    TfImportChs choice(*state, "x.csv");
    EXPECT_EQ(choice.findChild<QRadioButton*>("rbReplace")->text(), "替换全部信道");
    // The plan is made on a copy of the image, so the state stays as it was. Location 20 lies
    // beyond the radio's 16 channels, so the only row is skipped.
    kv::TALL all = state->all;
    const auto plan = kv::PlanChannelImport(all, "Location,Frequency\n20,446.0\n", {});
    report.ShowPlan(plan);
    EXPECT_EQ(report.reportText(),
              "导入 0 行，跳过 1 行。\n第 2 行: 位置 20 已跳过：位置 20 超出电台的 16 个信道");
}

} // namespace
