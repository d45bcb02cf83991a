/*
 * Tests the main window: what its first showing sets up, its menus and actions, the debug menu,
 * the tree that opens editor windows and selects channels, the services children call, and
 * closing. Child returns the fake window of a kind, so tests can count its reloads and refreshed
 * rows. RealWindows instead runs the build's own editors, and ChildSize uses a fake that sizes
 * itself when first shown. OpenChildren counts the MDI subwindows that are not hidden, and this is
 * what the tests treat as open. Message replies come from answers, and each question is kept in
 * asked.
 */
#include "support.h"

#include "common/messagebox.h"
#include "state/models.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvtest {
namespace {

using MainFrm = ProgramFolder;

// Section nodes hang under the first top-level node; section 1 holds the channel nodes.
QTreeWidgetItem* Root(TfMainFrm& m) {
    return m.tree()->topLevelItem(0);
}

void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->setCurrentItem(item);
    // The click goes to the centre of the item's rectangle, in viewport coordinates, because the
    // viewport receives the tree's mouse events.
    const QPoint at = tree->visualItemRect(item).center();
    // A double click is a click, then the second press.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

std::vector<QString> VisibleEntries(QMenu* menu) {
    std::vector<QString> texts;
    for (QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator()) texts.push_back(a->text());
    return texts;
}

int OpenChildren(TfMainFrm& m) {
    int n = 0;
    for (QMdiSubWindow* sub : m.mdiArea()->subWindowList())
        if (!sub->isHidden()) ++n;
    return n;
}

TEST_F(MainFrm, FirstShowingFillsTitleTreeStatusAndOpensTheChannelWindow) {
    Start(false);
    EXPECT_EQ(main->windowTitle(), "KV-5208 V1.0.0");
    EXPECT_EQ(main->objectName(), "fMainFrm");

    QTreeWidgetItem* root = Root(*main);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "KV-5208");
    const QStringList expected = {"Radio Information", "Channel Information", "Key Function",
                                  "Vox Function",      "Optional Function",   "Scan Information"};
    ASSERT_EQ(root->childCount(), expected.size());
    for (int i = 0; i < root->childCount(); ++i)
        EXPECT_EQ(root->child(i)->text(0), expected[i]);
    // 16 channel nodes, labelled with two blanks before the number for both 1 and 16.
    ASSERT_EQ(root->child(1)->childCount(), 16);
    EXPECT_EQ(root->child(1)->child(0)->text(0), "No. -  1");
    EXPECT_EQ(root->child(1)->child(15)->text(0), "No. -  16");
    EXPECT_EQ(main->tree()->currentItem(), root);

    // Status fields: 3 is the port, 4 the model, 5 the band.
    EXPECT_EQ(main->statusText(4), "KV-5208(UHF)");
    EXPECT_EQ(main->statusText(5), "400 - 480MHz");
    EXPECT_TRUE(main->statusText(3).startsWith("Port: "));
    EXPECT_FALSE(main->debugMenu()->menuAction()->isVisible());
    EXPECT_EQ(state->all.Modified, 0);
    EXPECT_TRUE(main->fileName().isEmpty());
    // After the first showing, only the channel window is open.
    EXPECT_NE(main->childWindow(ChildKind::ChsInfo), nullptr);
    EXPECT_EQ(OpenChildren(*main), 1);
}

TEST_F(MainFrm, MenusCarryTagsShortCutsAndHiddenEntries) {
    Start();
    struct Row {
        const char* name;
        int tag;
        const char* shortcut;
        bool visible;
    };
    // Each row gives an action's name, the command number kept in its data, its shortcut text, and
    // whether it is visible.
    const Row rows[] = {
        {"nNew_File", 1, "Ctrl+N", true},    {"nSave_File2", 4, "Ctrl+A", true},
        {"nPrint_YsTo", 5, "Ctrl+P", true}, {"nExit_Sys", 7, "Ctrl+X", true},
        {"nChsV_Edit", 11, "", false},       {"nDtmf_Funs", 17, "", false},
        {"nRead_Data", 20, "Ctrl+R", true},  {"nWrite_Data", 21, "Ctrl+W", true},
        {"nTest_Line", 22, "", false},       {"nPwds_UpSv", 23, "", false},
        {"nLang_Sels", 32, "", true},        {"nDebugSetting", 70, "", false},
        {"nFactorySetting", 71, "", true},   {"nHelp_Topics", 60, "", false},
        {"nAbout_Show", 61, "", true},       {"tbCom", 31, "", true},
        {"ToolButton3", 11, "", false},      {"tbHelp", 60, "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QAction* a = main->action(r.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->data().toInt(), r.tag);
        EXPECT_EQ(a->shortcut().toString(), r.shortcut);
        EXPECT_EQ(a->isVisible(), r.visible);
    }
    // The File menu is found as the parent of its first action, and only visible entries are
    // compared.
    const std::vector<QString> file = {"&New",           "&Open",         "Open &Backup...", "&Save",  "Save &As",
                                       "&Import Channels...", "Expor&t Channels...", "&Print", "Print Pre&view",
                                       "Export P&DF...", "&Exit"};
    auto* fileMenu = qobject_cast<QMenu*>(main->action("nNew_File")->parent());
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_EQ(VisibleEntries(fileMenu), file);
}

TEST_F(MainFrm, DebugMenuAppearsByShortCutWithOnlyFactorySetting) {
    Start();
    main->activateWindow();
    // The shortcut reaches the window only once it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    EXPECT_FALSE(main->debugMenu()->menuAction()->isVisible());
    // Ctrl+Shift+Alt+F shows the debug menu, in which only Factory Setting is visible.
    QTest::keyClick(main.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(main->debugMenu()->menuAction()->isVisible());
    EXPECT_EQ(VisibleEntries(main->debugMenu()), std::vector<QString>{"Factory Setting"});
}

TEST_F(MainFrm, DebugMenuAppearsWithTheMarkerFile) {
    // The marker file in the program folder shows the debug menu from the start.
    WriteFile(kDebugMarkerFile, "");
    Start();
    EXPECT_TRUE(main->debugMenu()->menuAction()->isVisible());
}

TEST_F(MainFrm, TreeDoubleClickOpensEditorsOnceAndSelectsChannels) {
    Start();
    QTreeWidget* tree = main->tree();
    QTreeWidgetItem* root = Root(*main);
    const int before = OpenChildren(*main);

    DoubleClick(tree, root); // runs no command
    EXPECT_EQ(OpenChildren(*main), before);

    DoubleClick(tree, root->child(2)); // Key Function
    FakeChild* keys = Child(ChildKind::KeyFun);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(OpenChildren(*main), before + 1);
    DoubleClick(tree, root->child(2));
    EXPECT_EQ(Child(ChildKind::KeyFun), keys) << "a second double click only brings it forward";
    EXPECT_EQ(OpenChildren(*main), before + 1);

    // A channel node selects the channel; the edit window is not opened by it...
    DoubleClick(tree, root->child(1)->child(4));
    EXPECT_EQ(state->all.CurrentChannel, 5);
    EXPECT_EQ(main->childWindow(ChildKind::InfoEdit), nullptr);
    // ...but reloads it when it is open.
    main->ShowChildWindow(ChildKind::InfoEdit);
    FakeChild* edit = Child(ChildKind::InfoEdit);
    ASSERT_NE(edit, nullptr);
    DoubleClick(tree, root->child(1)->child(6));
    EXPECT_EQ(state->all.CurrentChannel, 7);
    // The check uses at least 1, not an exact count.
    EXPECT_GE(edit->reloads, 1);
}

TEST_F(MainFrm, ChildServicesReachTheRightWindow) {
    Start();
    FakeChild* grid = Child(ChildKind::ChsInfo);
    ASSERT_NE(grid, nullptr);
    state->all.CurrentChannel = 9;
    // CurrentChannelRow refreshes only the row of the current channel, 9 here.
    main->RefreshChildren(Refresh::CurrentChannelRow);
    EXPECT_EQ(grid->refreshed, std::vector<int>{9});
    // AllRows gives the grid one full reload.
    main->RefreshChildren(Refresh::AllRows);
    EXPECT_EQ(grid->reloads, 1);

    // ShowEdit selects the tree node of the current channel, index 8 for channel 9, and opens the
    // edit window.
    main->SyncChannelSelection(ChannelFollow::ShowEdit);
    EXPECT_EQ(main->tree()->currentItem(), Root(*main)->child(1)->child(8));
    FakeChild* edit = Child(ChildKind::InfoEdit);
    ASSERT_NE(edit, nullptr);
    main->SyncChannelSelection(ChannelFollow::ReloadEdit);
    main->RefreshChildren(Refresh::ChannelEdit);
    EXPECT_EQ(edit->reloads, 2);
}

TEST_F(MainFrm, NewClosesEveryChildAndOpensOneFreshChannelWindow) {
    Start();
    FakeChild* oldGrid = Child(ChildKind::ChsInfo);
    main->RunCommand(Command::KeyFun);
    main->RunCommand(Command::VoxFun);
    // The Channel, Key and Vox windows are open.
    ASSERT_EQ(OpenChildren(*main), 3);
    main->RunCommand(Command::New);
    EXPECT_EQ(OpenChildren(*main), 1);
    ASSERT_NE(Child(ChildKind::ChsInfo), nullptr);
    // New replaces the channel window with a new object rather than reloading it.
    EXPECT_NE(Child(ChildKind::ChsInfo), oldGrid);
    EXPECT_EQ(Child(ChildKind::KeyFun), nullptr);
}

TEST_F(MainFrm, ClosedChildIsFreedAndOpensAnew) {
    Start();
    main->RunCommand(Command::OptFun);
    QPointer<TfChildWindow> first = Child(ChildKind::OptFun);
    ASSERT_TRUE(first);
    // Closing the frame only schedules deletion; sending the posted DeferredDelete events lets the
    // QPointer see the window gone.
    first->parentWidget()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // The next command builds a new window for the same kind.
    main->RunCommand(Command::OptFun);
    EXPECT_NE(Child(ChildKind::OptFun), nullptr);
}

TEST_F(MainFrm, CommandsOfAbsentWindowsDoNothing) {
    Start(false);
    // Test online, embedded message, help topics and unknown numbers never act.
    const std::vector<Command> tags = {Command::EmbeddedMessage, Command::TestOnline, Command::HelpTopics,
                                       static_cast<Command>(99), static_cast<Command>(-1)};
    for (Command tag : tags)
        main->RunCommand(tag);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainFrm, ExitQuestionNoKeepsRunningAndYesSavesSettings) {
    Start();
    state->all.Modified = 1;
    answers = {kResultNo};
    // close returns false when the window refuses to close.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(state->all.Modified, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Do you wish to exit program?");
    EXPECT_EQ(asked[0].caption, "Confirmation");
    EXPECT_EQ(asked[0].kind, kMsgYesNo);

    // Yes, then No to saving: the program closes and keeps its port and language.
    state->all.PortName = "/dev/ttyKV";
    answers = {kResultYes, kResultNo};
    EXPECT_TRUE(main->close());
    EXPECT_EQ(asked.back().text, "Do you wish to save the changes?");
    // The port and language are written to SysInfo.Ini even though the image was not saved.
    QSettings ini(dir.filePath("SysInfo.Ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("SysInfo/Com").toString(), "/dev/ttyKV");
    EXPECT_EQ(ini.value("SysInfo/Language_ID").toString(), "0");
}

TEST_F(MainFrm, ExitStaysOpenWhenTheWantedSaveDidNotHappen) {
    Start();
    state->all.Modified = 1;
    answers = {kResultYes, kResultYes}; // exit, save; the save dialog is then cancelled
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    // One file dialog, the save that was cancelled.
    EXPECT_EQ(dialogs, std::vector<bool>{true});
    EXPECT_EQ(state->all.Modified, 1);
}

TEST_F(MainFrm, ViewEntriesToggleTreeToolBarAndStatusBar) {
    Start();
    // nCool toggles the toolbar, nBar the status bar and nTree_Show the tree, and each action's
    // check follows the toggle.
    main->action("nCool")->trigger();
    EXPECT_FALSE(main->toolBar()->isVisible());
    EXPECT_FALSE(main->action("nCool")->isChecked());
    main->action("nCool")->trigger();
    EXPECT_TRUE(main->toolBar()->isVisible());
    main->action("nBar")->trigger();
    EXPECT_FALSE(main->statusBar()->isVisible());
    main->action("nTree_Show")->trigger();
    EXPECT_FALSE(main->tree()->isVisible());
    main->action("nTree_Show")->trigger();
    EXPECT_TRUE(main->tree()->isVisible());
}

} // namespace
} // namespace kvtest

namespace kvtest {
namespace {

using RealWindows = ProgramFolder;

// The windows of the build (whichever modules it has) under the main window's commands.
TEST_F(RealWindows, EditorsOpenArrangeAndCloseUnderTheCommands) {
    Start(false);
    // Which editors exist depends on the build, so the expected count is built from the windows
    // that actually opened.
    const bool haveGrid = main->childWindow(ChildKind::ChsInfo) != nullptr;
    int available = haveGrid ? 1 : 0;
    for (Command tag :
         {Command::KeyFun, Command::VoxFun, Command::OptFun, Command::InfoMsg, Command::ScanFun}) {
        main->RunCommand(tag);
        // Events are processed after each command so every window is shown before the count.
        QApplication::processEvents();
    }
    for (ChildKind kind :
         {ChildKind::KeyFun, ChildKind::VoxFun, ChildKind::OptFun, ChildKind::InfoMsg, ChildKind::ScanFun})
        if (main->childWindow(kind)) ++available;
    EXPECT_EQ(OpenChildren(*main), available);

    // The arrange commands run with all windows open; the tree must still select channels
    // afterwards.
    for (Command tag :
         {Command::Cascade, Command::TileHorizontal, Command::TileVertical, Command::ArrangeIcons})
        main->RunCommand(tag);
    QTreeWidgetItem* channels = Root(*main)->child(1);
    DoubleClick(main->tree(), channels->child(2));
    // Node index 2 is channel 3.
    EXPECT_EQ(state->all.CurrentChannel, 3);

    main->RunCommand(Command::New); // New: one fresh Channel Information window
    // Deferred deletes are flushed so the old windows are gone before the count.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenChildren(*main), haveGrid ? 1 : 0);

    main->RunCommand(Command::CloseAll); // Close All Windows
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenChildren(*main), 0);
    EXPECT_TRUE(asked.empty());
}

} // namespace
} // namespace kvtest

namespace kvtest {
namespace {

// A window that gives itself its size when first shown and then fits its frame around it.
class SizedChild : public FakeChild {
  public:
    // The label gives the layout a small size hint, so only FormShow makes the window large.
    SizedChild(AppState& state, MainServices& main, ChildKind kind) : FakeChild(state, main, kind) {
        // A layout whose own wish is small, as a table view's is.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel("small", this));
    }

  protected:
    void FormShow() override {
        // After resizing itself, the window fits its subwindow frame around the new size.
        resize(700, 450);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->adjustSize();
    }
};

using ChildSize = ProgramFolder;

TEST_F(ChildSize, FrameKeepsTheSizeAWindowGaveItselfWhenFirstShown) {
    Start();
    // The factory is replaced, so the next KeyFun window is a SizedChild.
    main->setChildFactory(
        [this](ChildKind kind) { return std::make_unique<SizedChild>(*state, *main, kind); });
    // A large main window leaves room for the 700 by 450 size.
    main->resize(1200, 900);
    main->ShowChildWindow(ChildKind::KeyFun);
    TfChildWindow* child = main->childWindow(ChildKind::KeyFun);
    ASSERT_NE(child, nullptr);
    // At least the size the window chose: the frame did not shrink it back to its layout's small
    // hint.
    EXPECT_GE(child->width(), 700);
    EXPECT_GE(child->height(), 450);
}

} // namespace
} // namespace kvtest
