// Reading and writing started from the main window, as the user does with Read and Write: what the
// main window shows afterwards (title, status bar, tree, editor windows) and what the simulated
// radio holds.
#include "exchange_fixture.h"

#include "channels/chsinfo.h"
#include "channels/chsinfo_model.h"
#include "codec/channel.h"
#include "config/sysinfo.h"
#include "io/trace.h"
#include "main/mainfrm.h"
#include "state/models.h"
#include "state/tall.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

using namespace kvtest;
using kv::gui::ChildKind;
using kv::gui::Command;
using kv::gui::Refresh;
using kv::gui::TfChildWindow;
using kv::gui::TfChsInfo;
using kv::sim::FrameKind;
using kv::sim::SimRadio;

constexpr Command kReadCommand = Command::ReadRadio;
constexpr Command kWriteCommand = Command::WriteRadio;
constexpr Command kSaveCommand = Command::Save;
constexpr Command kKeyFunCommand = Command::KeyFun;
constexpr Command kVoxFunCommand = Command::VoxFun;
constexpr int kModelPanel = 4, kBandPanel = 5;
const char* const kComError = "Please check all connections and communication port settings.";

// The program started in a folder of its own, its main window shown and the simulated radio chosen
// as the port; messages are answered with Ok and recorded.
class MainWindowExchange : public ExchangeWindowTest {
  protected:
    void SetUp() override {
        ExchangeWindowTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        qputenv("KV5208_HOME", dir_.path().toUtf8());
        state_.hooks.fileDialog = [this](bool, const QString&, const QString&, const QString&) {
            return dir_.filePath("radio.dat");
        };
        kv::StartUp(state_.all, state_.lang);
        main_ = std::make_unique<kv::gui::TfMainFrm>(state_);
        main_->show();
        QApplication::processEvents(); // the port list is filled just after the window is up
        state_.all.PortName = kv::gui::kSimulatedPortName;
        main_->UpdateStatus();
    }
    void TearDown() override {
        state_.hooks.message = [](const QString&, const QString&, int) { return kv::gui::kResultNo; };
        main_.reset();
        qunsetenv("KV5208_HOME");
        ExchangeWindowTest::TearDown();
    }

    // The user's image: channel 5 in use, saved to a file, Key Function open beside the grid.
    void PrepareSession() {
        kv::CreateChannel(state_.all, 5, "446.0");
        main_->RefreshChildren(Refresh::AllRows);
        main_->RunCommand(kSaveCommand);
        ASSERT_FALSE(FileName().empty());
        ASSERT_NE(Title().find('['), std::string::npos) << Title();
        main_->RunCommand(kKeyFunCommand);
        ASSERT_NE(main_->childWindow(ChildKind::KeyFun), nullptr);
        ASSERT_NE(Grid(), nullptr);
        messages_.clear();
    }

    // A radio of the VHF model holding channel 3, and nothing on channel 5.
    kv::RadioImage VhfRadioMemory() {
        kv::TALL radio = state_.all;
        kv::ApplyModel(radio, radio.ModelIdent, 0xF2, true); // 136 - 174MHz
        kv::NewImage(radio, false);
        radio.Image[kv::kBandCodeOffset] = 0xF2;
        kv::CreateChannel(radio, 3, "145.5");
        return radio.Image;
    }

    TfChsInfo* Grid() const { return dynamic_cast<TfChsInfo*>(main_->childWindow(ChildKind::ChsInfo)); }
    std::string RxText(int channel) const {
        const kv::gui::ChsInfoModel* model = Grid()->model();
        return model->index(model->RowOfChannel(channel), model->ColumnOf(kv::kFieldRxFreq))
            .data(Qt::DisplayRole)
            .toString()
            .toStdString();
    }
    // The child windows still shown in the main window.
    QList<QMdiSubWindow*> OpenWindows() const {
        QList<QMdiSubWindow*> open;
        for (QMdiSubWindow* sub : main_->mdiArea()->subWindowList())
            if (!sub->isHidden()) open << sub;
        return open;
    }
    std::string PlainTitle() const {
        const kv::TALL& all = state_.all;
        return all.TitlePrefix + all.ProductName + " " + all.Version;
    }

    std::string Title() const { return main_->windowTitle().toStdString(); }
    std::string FileName() const { return main_->fileName().toStdString(); }
    std::string Status(int panel) const { return main_->statusText(panel).toStdString(); }

    QTemporaryDir dir_;
    std::unique_ptr<kv::gui::TfMainFrm> main_;
};

TEST_F(MainWindowExchange, ReadReplacesTheSessionWithTheRadiosImage) {
    ASSERT_NO_FATAL_FAILURE(PrepareSession());
    const QPointer<TfChildWindow> oldGrid = Grid();
    const QPointer<TfChildWindow> keyFun = main_->childWindow(ChildKind::KeyFun);
    main_->RunCommand(kVoxFunCommand);
    const QPointer<TfChildWindow> voxFun = main_->childWindow(ChildKind::VoxFun);
    ASSERT_FALSE(voxFun.isNull());
    main_->RecordChange("edit"); // the session's channel is a step that could be undone
    ASSERT_TRUE(main_->action("nUndo")->isEnabled());
    state_.all.Modified = 0;
    Radio().with([&](SimRadio& r) { r.memory() = VhfRadioMemory(); });

    WhenModal("fReadRadio", [](QWidget* w) { Click(w, "btnOk"); });
    main_->RunCommand(kReadCommand);

    // Undo never reaches back into the session before the radio was read.
    EXPECT_FALSE(main_->action("nUndo")->isEnabled());
    EXPECT_FALSE(main_->action("nRedo")->isEnabled());

    EXPECT_EQ(Messages(), std::vector<std::string>{"Reading Completed."});
    // The image belongs to no file any more.
    EXPECT_TRUE(FileName().empty());
    EXPECT_EQ(Title(), PlainTitle());
    // The status bar shows the radio's model and band.
    EXPECT_EQ(Status(kModelPanel), "KV-5208(VHF)");
    EXPECT_EQ(Status(kBandPanel), "136 - 174MHz");
    // The simulated radio by its name in the language, not by its inner port name.
    EXPECT_EQ(Status(3), std::string("Port: ") + kv::gui::kSimulatedPortText);
    // The tree is rebuilt for the image's channels.
    QTreeWidgetItem* root = main_->tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_GE(root->childCount(), 2);
    EXPECT_EQ(root->child(1)->childCount(), state_.all.ChannelCount);

    // The editors are closed; one new Channel Information window shows the radio's channels.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(keyFun.isNull() || keyFun->isHidden());
    EXPECT_TRUE(voxFun.isNull() || voxFun->isHidden());
    EXPECT_EQ(main_->childWindow(ChildKind::KeyFun), nullptr);
    EXPECT_EQ(main_->childWindow(ChildKind::VoxFun), nullptr);
    EXPECT_TRUE(oldGrid.isNull()) << "the old channel window is still alive";
    const QList<QMdiSubWindow*> open = OpenWindows();
    ASSERT_EQ(open.size(), 1);
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(open[0]->widget(), Grid());
    EXPECT_EQ(RxText(3), "145.50000");
    EXPECT_EQ(RxText(5), ""); // the user's channel is gone with the old image
    EXPECT_EQ(state_.all.Modified, 1);
}

// A reading that fails leaves the whole session as it was.
struct ReadFault {
    const char* name;
    std::function<void(SimRadio&)> radio;
    const char* message;
};

void PrintTo(const ReadFault& c, std::ostream* os) {
    *os << c.name;
}

class MainWindowReadFaults : public MainWindowExchange, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(MainWindowReadFaults, KeepTheImageTheFileAndTheWindows) {
    const ReadFault& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(PrepareSession());
    Radio().with([&](SimRadio& r) {
        r.memory() = VhfRadioMemory();
        c.radio(r);
    });
    const kv::TALL before = state_.all;
    const std::string fileName = FileName();
    const std::string title = Title();
    const std::string model = Status(kModelPanel), band = Status(kBandPanel);
    const QPointer<TfChildWindow> grid = Grid();
    const QPointer<TfChildWindow> keyFun = main_->childWindow(ChildKind::KeyFun);

    WhenModal("fReadRadio", [](QWidget* w) { Click(w, "btnOk"); });
    main_->RunCommand(kReadCommand);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(state_.all.Image, before.Image);
    EXPECT_EQ(state_.all.Modified, before.Modified);
    EXPECT_EQ(state_.all.BandText, before.BandText);
    EXPECT_EQ(FileName(), fileName);
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(Status(kModelPanel), model);
    EXPECT_EQ(Status(kBandPanel), band);
    ASSERT_FALSE(grid.isNull());
    ASSERT_FALSE(keyFun.isNull());
    EXPECT_EQ(Grid(), grid.data());
    EXPECT_EQ(main_->childWindow(ChildKind::KeyFun), keyFun.data());
    EXPECT_EQ(OpenWindows().size(), 2);
    EXPECT_EQ(RxText(5), "446.00000");
    EXPECT_EQ(RxText(3), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowReadFaults,
    ::testing::Values(
        ReadFault{"SilentRadio",
                  [](SimRadio& r) { r.addFault(MakeFault(FrameKind::Hello, 0, kv::sim::FaultKind::Silent)); },
                  kComError},
        ReadFault{
            "SilentMidway",
            [](SimRadio& r) { r.addFault(MakeFault(FrameKind::BlockRead, 9, kv::sim::FaultKind::Silent)); },
            kComError},
        ReadFault{"UnknownModel", [](SimRadio& r) { r.setIdent("KV9999X"); }, "Model Type Wrong."}),
    [](const ::testing::TestParamInfo<ReadFault>& info) { return std::string(info.param.name); });

TEST_F(MainWindowExchange, WriteSendsTheImageAndKeepsTheSession) {
    ASSERT_NO_FATAL_FAILURE(PrepareSession());
    state_.all.VerifyAfterWriting = 0; // the writing alone; the verify has cases of its own
    kv::CreateChannel(state_.all, 1, "440.125");
    main_->RefreshChildren(Refresh::AllRows);
    const int modified = state_.all.Modified;
    const std::string fileName = FileName();
    const std::string title = Title();
    const QPointer<TfChildWindow> grid = Grid();
    const QPointer<TfChildWindow> keyFun = main_->childWindow(ChildKind::KeyFun);
    Radio(); // an erased radio of the same model

    WhenModal("fWriteRadio", [this](QWidget* w) {
        Click(w, "btnOk");
        WaitFor([this] { return !messages_.empty(); });
        Click(w, "btnCancel");
    });
    main_->RunCommand(kWriteCommand);

    ASSERT_EQ(Messages(), std::vector<std::string>{"Writing Completed."});
    const kv::RadioImage radio = SimMemory();
    const kv::RadioImage& image = state_.all.Image;
    EXPECT_TRUE(SameBytes(radio, image, kv::ChannelOffset(1), kv::ChannelOffset(1) + 15));
    EXPECT_TRUE(SameBytes(radio, image, kv::ChannelOffset(5), kv::ChannelOffset(5) + 15));
    EXPECT_TRUE(SameBytes(radio, image, 272, 543)); // settings, in-use map and model header
    EXPECT_TRUE(SameBytes(radio, image, kv::kDateStampOffset, kv::kDateStampOffset + 15));
    EXPECT_EQ(RadioFrames(FrameKind::End), 1);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(state_.all.Modified, modified);
    EXPECT_EQ(FileName(), fileName);
    EXPECT_EQ(Title(), title);
    ASSERT_FALSE(grid.isNull());
    ASSERT_FALSE(keyFun.isNull());
    EXPECT_EQ(Grid(), grid.data());
    EXPECT_EQ(main_->childWindow(ChildKind::KeyFun), keyFun.data());
    EXPECT_EQ(OpenWindows().size(), 2);
    EXPECT_EQ(RxText(1), "440.12500");
    EXPECT_EQ(RxText(5), "446.00000");
}

constexpr Command kOpenBackupCommand = Command::OpenBackup;
constexpr Command kTraceLogCommand = Command::TraceLog;

TEST_F(MainWindowExchange, ReadKeepsABackupThatOpenBackupFinds) {
    Radio().with([&](SimRadio& r) { r.memory() = VhfRadioMemory(); });
    WhenModal("fReadRadio", [](QWidget* w) { Click(w, "btnOk"); });
    main_->RunCommand(kReadCommand);
    ASSERT_EQ(Messages(), std::vector<std::string>{"Reading Completed."});
    const QDir backups(dir_.filePath("backups"));
    const QStringList files = backups.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(",").toStdString();
    EXPECT_TRUE(files[0].startsWith("kv5208-") && files[0].endsWith(".dat")) << files[0].toStdString();
    EXPECT_EQ(state_.all.Modified, 1); // the backup is no save of the user's
    const kv::RadioImage read = state_.all.Image;

    // File > Open Backup... shows that folder and opens the chosen backup.
    state_.all.Modified = 0;
    QString shownFolder;
    state_.hooks.fileDialog = [&](bool save, const QString&, const QString& folder, const QString&) {
        EXPECT_FALSE(save);
        shownFolder = folder;
        return backups.filePath(files[0]);
    };
    kv::CreateChannel(state_.all, 9, "150.0");
    state_.all.Modified = 0;
    main_->RunCommand(kOpenBackupCommand);
    EXPECT_EQ(QDir(shownFolder).canonicalPath(), backups.canonicalPath());
    EXPECT_EQ(FileName(), backups.filePath(files[0]).toStdString());
    EXPECT_TRUE(SameBytes(state_.all.Image, read, 16, 543));
}

TEST_F(MainWindowExchange, TraceLogSettingLogsTheExchangesUntilStopped) {
    const QString log = dir_.filePath("traffic.log");
    state_.hooks.fileDialog = [&](bool save, const QString&, const QString&, const QString&) {
        EXPECT_TRUE(save);
        return log;
    };
    main_->RunCommand(kTraceLogCommand);
    EXPECT_EQ(kv::TraceLogSetting(state_.all), log.toStdString());

    WhenModal("fReadRadio", [](QWidget* w) { Click(w, "btnOk"); });
    main_->RunCommand(kReadCommand);
    ASSERT_EQ(Messages(), std::vector<std::string>{"Reading Completed."});
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    EXPECT_EQ(text.count(" PC>radio 52 "), RadioFrames(FrameKind::BlockRead));
    EXPECT_EQ(text.count(" radio>PC 57 "), RadioFrames(FrameKind::BlockRead));
    EXPECT_EQ(text.count(" -- ended (ReadOk)"), 1);
    const qint64 size = QFileInfo(log).size();

    // The entry again: a question, Yes stops the logging.
    messages_.clear();
    main_->RunCommand(kTraceLogCommand);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].contains(log)) << messages_[0].toStdString();
    EXPECT_EQ(kv::TraceLogSetting(state_.all), "");
    WhenModal("fReadRadio", [](QWidget* w) { Click(w, "btnOk"); });
    main_->RunCommand(kReadCommand);
    EXPECT_EQ(QFileInfo(log).size(), size);
}

} // namespace
