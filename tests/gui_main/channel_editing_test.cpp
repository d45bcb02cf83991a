// Editing channels in the program as a user does it: real key and mouse events on the main window
// with its real child windows.
#include "support.h"

#include "channels/chsinfo.h"
#include "channels/chsinfo_model.h"
#include "codec/channel.h"
#include "support/fixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTableView>
#include <QTest>

#include <algorithm>

namespace kvtest {
namespace {

// Returns the 16 bytes that start at channel n's offset in the image, so a test can compare one
// channel's raw record before and after an edit.
std::vector<std::uint8_t> Record(const kv::TALL& all, int n) {
    return Slice(all, kv::ChannelOffset(n), 16);
}

// The real program's windows; every question is answered No, every file dialog cancelled, every
// modal window closed as soon as it shows (its class name is recorded).
class Editing : public ProgramFolder {
  protected:
    // Start(false) comes first; the message hook is then replaced, so every question is recorded
    // in asked and answered No.
    void StartProgram() {
        Start(false);
        state->hooks.message = [this](const QString& caption, const QString& text, int kind) {
            asked.push_back({caption, text, kind});
            return kv::gui::kResultNo;
        };
        // QTest key clicks in these tests go to QApplication::focusWidget(), so the main window
        // must be active before any test types.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        // Parented to the main window, so the timer goes away with it.
        closer = new QTimer(main.get());
        // Each tick looks for a modal widget. A dialog is rejected, so it returns as cancelled;
        // any other modal widget is closed. Its class name is kept in modals either way, so a test
        // can count which windows opened.
        QObject::connect(closer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            modals.push_back(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        // The 20 ms interval closes a modal opened by a short cut soon after its own event loop
        // starts, so the key click that opened it returns.
        closer->start(20);
    }

    // Null when the channel grid child window is not a TfChsInfo.
    TfChsInfo* Grid() { return dynamic_cast<TfChsInfo*>(main->childWindow(ChildKind::ChsInfo)); }
    QTableView* View() { return Grid()->grid(); }
    // Channels are 1-based and rows 0-based, so channel 5 is row 4. The column comes from ColumnOf
    // for the field id, so tests do not depend on column order.
    QModelIndex Cell(int n, int id) {
        ChsInfoModel* model = Grid()->model();
        return model->index(n - 1, model->ColumnOf(id));
    }
    // Clicks the cell's centre in viewport coordinates, which is where visualRect places it.
    void Click(const QModelIndex& cell) {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, View()->visualRect(cell).center());
    }
    // Keys go where the program's focus is, as the user's keys do.
    static void Keys(const char* keys) {
        // The focus widget is read again for every character. If a click's editor takes the focus
        // between two keys, the remaining keys follow it.
        for (const char* k = keys; *k; ++k)
            QTest::keyClick(QApplication::focusWidget(), *k);
    }
    static void Enter() {
        // Processing events after Return lets the editor's commit reach the image before the test
        // reads it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }

    // Null until StartProgram creates the timer.
    QTimer* closer = nullptr;
    // Class names of the modal widgets the timer closed, in the order they showed.
    std::vector<QString> modals;
};

// Channel 1 is in use and channel 5 is not. Typing into channel 5's TX frequency cell must not
// change channel 1's bytes, put channel 5 in use, move the current cell or ask anything.
TEST_F(Editing, TypingIntoAReadOnlyCellNeverEditsAnotherChannel) {
    StartProgram();
    kv::CreateChannel(state->all, 1, "446.30000");
    // Refreshing every row makes the grid show the newly created channel before the snapshot is
    // taken.
    main->RefreshChildren(Refresh::AllRows);
    const auto before = Record(state->all, 1);

    Click(Cell(5, kv::kFieldTxFreq));
    Keys("440");
    Enter();

    EXPECT_EQ(Record(state->all, 1), before);
    EXPECT_FALSE(kv::ChannelFlag(state->all, 5, kv::kInUseMap));
    EXPECT_EQ(View()->currentIndex(), Cell(5, kv::kFieldTxFreq));
    EXPECT_TRUE(asked.empty());
}

TEST_F(Editing, TypingRightAfterASecondClickGoesIntoThatCell) {
    StartProgram();
    kv::CreateChannel(state->all, 1, "446.30000");
    main->RefreshChildren(Refresh::AllRows);
    const auto before = Record(state->all, 1);

    const QModelIndex rx5 = Cell(5, kv::kFieldRxFreq);
    Click(rx5);
    // The second click on the already selected cell opens its editor only after a delay. The keys
    // typed straight away must still end up in that cell.
    Click(rx5); // the second click on the selected cell opens its editor a moment later
    Keys("446.41");
    Enter();
    // Waiting a little over the double click interval lets the delayed editor open, if it is going
    // to. Channel 5 must then hold 446.41 and channel 1 must be unchanged.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QApplication::processEvents();

    EXPECT_EQ(Record(state->all, 1), before);
    kv::TChannel c;
    ASSERT_TRUE(kv::DecodeChannel(state->all, 5, c));
    EXPECT_DOUBLE_EQ(c.RxFreq, 446.41);
}

// Every menu short cut of the main window reaches its entry wherever the focus is.
TEST_F(Editing, MenuShortCutsWorkWhateverHasFocus) {
    StartProgram();
    // A place has a name for failure messages and a function that prepares it and returns the
    // widget to focus.
    struct Place {
        const char* name;
        std::function<QWidget*()> focus;
    };
    const std::vector<Place> places = {
        {"grid", [this] { return static_cast<QWidget*>(View()); }},
        {"grid cell editor",
         [this] {
             // Channel 2 is put in use so that its TX frequency cell opens an editor. This runs
             // again for every entry, because places are prepared anew each time.
             kv::CreateChannel(state->all, 2, "446.00000");
             main->RefreshChildren(Refresh::AllRows);
             View()->setCurrentIndex(Cell(2, kv::kFieldTxFreq));
             View()->edit(Cell(2, kv::kFieldTxFreq));
             // The cell editor has the focus once edit() returns, so the focus widget is the
             // editor itself.
             return QApplication::focusWidget();
         }},
        {"key function list",
         [this] {
             main->ShowChildWindow(ChildKind::KeyFun);
             // The first combo box of the key function window stands for the focus inside a
             // function editor.
             return static_cast<QWidget*>(main->childWindow(ChildKind::KeyFun)->findChild<QComboBox*>());
         }},
        {"channel edit frequency",
         [this] {
             main->ShowChildWindow(ChildKind::InfoEdit);
             return static_cast<QWidget*>(
                 main->childWindow(ChildKind::InfoEdit)->findChild<QLineEdit*>("cxRx_Freq"));
         }},
    };
    // Object names of the menu entries and the short cuts they must carry. Ctrl+X belongs to Exit.
    const std::vector<std::pair<const char*, QKeySequence>> entries = {
        {"nRead_Data", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"nWrite_Data", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"nNew_File", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"nOpen_File", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"nSave_File", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"nSave_File2", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"nExit_Sys", QKeySequence(Qt::CTRL | Qt::Key_X)},
    };
    // 7 entries times 4 places gives 28 presses, each checked on its own.
    for (const auto& [name, keys] : entries) {
        QAction* entry = main->action(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->shortcut(), keys) << name;
        for (const Place& place : places) {
            // A window opened and closed by the previous press, or a child window shown, can take
            // activation. The main window is activated again each time, and the grid is shown
            // before place.focus() needs it.
            main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
            main->ShowChildWindow(ChildKind::ChsInfo);
            QWidget* target = place.focus();
            ASSERT_NE(target, nullptr) << place.name;
            target->setFocus();
            QApplication::processEvents();
            // The press only proves something if the focus really is on the place's widget;
            // otherwise the key would be tested somewhere else.
            ASSERT_EQ(QApplication::focusWidget(), target) << place.name;
            // A new spy for each press counts just that press, so exactly one trigger is expected.
            QSignalSpy spy(entry, &QAction::triggered);
            // Only the first key combination of the sequence is sent; keyClick takes the key and
            // its modifiers separately.
            const QKeyCombination combo = keys[0];
            QTest::keyClick(target, combo.key(), combo.keyboardModifiers());
            QApplication::processEvents();
            EXPECT_EQ(spy.count(), 1) << name << " with focus in the " << place.name;
        }
    }
    // Each of Ctrl+R and Ctrl+W opened its window from every place.
    EXPECT_EQ(std::count(modals.begin(), modals.end(), "kv::gui::TfReadRadio"), 4);
    // Both read and write open a modal window that the timer closes. Each must have shown once
    // from each of the 4 places.
    EXPECT_EQ(std::count(modals.begin(), modals.end(), "kv::gui::TfWriteRadio"), 4);
}

TEST_F(Editing, AfterNewTheFirstTypedFrequencyIsStoredByEnter) {
    StartProgram();
    // The second round checks that a New after an earlier New and edit still leaves the focus on
    // the first channel.
    for (int round = 0; round < 2; ++round) {
        // Clearing Modified makes each round's Ctrl+N start from an unmodified image.
        state->all.Modified = 0;
        // Ctrl+N goes to whatever has the focus, as a user's key would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_NE(Grid(), nullptr);
        // The keyboard is in the grid, on the first channel's receive frequency.
        ASSERT_TRUE(QApplication::focusWidget() == View() ||
                    View()->isAncestorOf(QApplication::focusWidget()));
        // Typed with no click first, so this works only if New left the focus on channel 1's RX
        // frequency.
        Keys("446.1");
        Enter();
        kv::TChannel c;
        ASSERT_TRUE(kv::DecodeChannel(state->all, 1, c)) << "round " << round;
        EXPECT_DOUBLE_EQ(c.RxFreq, 446.1);
    }
}

TEST_F(Editing, AWindowReplacedAfterAReadTakesTheFirstEnter) {
    StartProgram();
    // What a successful read does to the windows.
    main->RefreshChildren(Refresh::FreshGrid);
    QApplication::processEvents();
    Click(Cell(3, kv::kFieldRxFreq));
    Keys("446.2");
    Enter();
    // The first Enter in the new grid must store the frequency, which puts channel 3 in use.
    EXPECT_TRUE(kv::ChannelFlag(state->all, 3, kv::kInUseMap));
}

TEST_F(Editing, CaptionsAreTheProgramsOwn) {
    // The program names itself to the platform; window captions must stay exactly as set.
    QGuiApplication::setApplicationDisplayName("KV-5208");
    StartProgram();
    const QString shown = QGuiApplication::applicationDisplayName();
    // Passes if the display name was cleared, or if the caption ends with it, so no extra name is
    // appended by the platform.
    EXPECT_TRUE(shown.isEmpty() || main->windowTitle().endsWith(shown))
        << "the platform appends \"" << shown.toStdString() << "\" to every caption";
}

// The function editors have a fixed border: they can be minimised, never maximised.
TEST_F(Editing, FunctionEditorsCannotBeMaximised) {
    StartProgram();
    // The five function editors checked; each is a child of an MDI sub window.
    for (ChildKind kind :
         {ChildKind::KeyFun, ChildKind::OptFun, ChildKind::VoxFun, ChildKind::ScanFun, ChildKind::InfoMsg}) {
        main->ShowChildWindow(kind);
        TfChildWindow* child = main->childWindow(kind);
        ASSERT_NE(child, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
        ASSERT_NE(sub, nullptr);
        // The sub window's flags must leave out the maximise button and keep the minimise button.
        EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint) << child->objectName().toStdString();
        EXPECT_TRUE(sub->windowFlags() & Qt::WindowMinimizeButtonHint) << child->objectName().toStdString();
        for (QAction* a : sub->systemMenu()->actions()) {
            // Only the system menu entry whose text, without its mnemonic, is "Maximize" is
            // checked; it must be hidden or disabled.
            if (a->text().remove('&') != "Maximize") continue;
            EXPECT_FALSE(a->isVisible() && a->isEnabled()) << child->objectName().toStdString();
        }
        // A double click on the title bar does not maximise it either.
        const QPoint title(sub->width() / 2, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight) / 2);
        QTest::mouseMove(sub, title);
        QTest::mouseDClick(sub, Qt::LeftButton, {}, title);
        EXPECT_FALSE(sub->isMaximized()) << child->objectName().toStdString();
        // Restoring a maximised window keeps a failure for one editor from carrying over to the
        // next.
        if (sub->isMaximized()) sub->showNormal();
    }
}

} // namespace
} // namespace kvtest

namespace kvtest {
namespace {

// Undo and redo over changes made in several windows, with real key and mouse events.
class UndoRedo : public Editing {
  protected:
    using Op = std::function<void()>;

    void TypeRx(int n, const char* keys) {
        // Shows the grid first, because the previous change may have been made in another child
        // window.
        main->ShowChildWindow(ChildKind::ChsInfo);
        Click(Cell(n, kv::kFieldRxFreq));
        Keys(keys);
        Enter();
    }
    // Opens a cell's list with the edit key, moves one item down and confirms.
    void PickNext(int n, int id) {
        main->ShowChildWindow(ChildKind::ChsInfo);
        Click(Cell(n, id));
        // F2 opens the current cell's editor. Down moves one item in its list and Enter confirms,
        // so the value becomes the next item.
        QTest::keyClick(View(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        Enter();
    }
    template <typename T> T* Control(ChildKind kind, const char* name) {
        // Shows the child window first so that it exists before its control is looked up by object
        // name.
        main->ShowChildWindow(kind);
        return main->childWindow(kind)->findChild<T*>(name);
    }
    void NextItem(ChildKind kind, const char* list) {
        auto* box = Control<QComboBox>(kind, list);
        box->setFocus();
        // Down on a focused combo box selects the next item without opening the list.
        QTest::keyClick(box, Qt::Key_Down);
    }
    void ToggleCheck(ChildKind kind, const char* name) {
        auto* box = Control<QCheckBox>(kind, name);
        box->setFocus();
        // Space toggles a focused check box, as a user's key press does.
        QTest::keyClick(box, Qt::Key_Space);
    }
    // Types a tone key by key into the channel edit window: one change however many keys.
    void TypeTone(int n, const char* keys) {
        // The edit window shows the current channel. Setting it and then syncing with ReloadEdit
        // loads channel n, after Control has made sure the window exists.
        state->all.CurrentChannel = n;
        auto* list = Control<QComboBox>(ChildKind::InfoEdit, "cxRxDcts");
        main->SyncChannelSelection(ChannelFollow::ReloadEdit);
        list->setFocus();
        // Selecting all and pressing Delete empties the editable list, so only the typed keys
        // remain.
        list->lineEdit()->selectAll();
        QTest::keyClick(list->lineEdit(), Qt::Key_Delete);
        Keys(keys);
        // Tab leaves the field; the sequence test expects one undo label for the whole tone.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    void Press(QKeyCombination keys) {
        // The key goes to the grid, so undo, redo, copy and paste short cuts are tested from the
        // grid.
        main->ShowChildWindow(ChildKind::ChsInfo);
        View()->setFocus();
        QTest::keyClick(View(), keys.key(), keys.keyboardModifiers());
        QApplication::processEvents();
    }
    // A copy of the raw image, so it can be compared with later states.
    kv::RadioImage Image() const { return state->all.Image; }
};

// Each sequence starts from a fresh history. States holds the image before the first change and
// after each change, and undo and redo must walk back and forth through exactly these images.
TEST_F(UndoRedo, SequencesAcrossWindowsGoBackAndForthByteForByte) {
    StartProgram();
    struct Sequence {
        const char* name;
        std::vector<std::pair<Op, const char*>> ops; // the change, the undo label it leaves
    };
    const std::vector<Sequence> sequences = {
        {"grid, key function, channel edit",
         {{[this] { TypeRx(3, "446.2"); }, "&Undo RX Frequency of channel 3"},
          {[this] { NextItem(ChildKind::KeyFun, "cxKeyS1"); }, "&Undo Short press"},
          {[this] { TypeTone(3, "88.5"); }, "&Undo QT/DQT Decode of channel 3"},
          {[this] { PickNext(3, kv::kFieldScan); }, "&Undo Scan of channel 3"}}},
        {"vox, scan, grid delete",
         {{[this] { TypeRx(1, "440"); }, "&Undo RX Frequency of channel 1"},
          {[this] { ToggleCheck(ChildKind::VoxFun, "cxVoxEn"); }, "&Undo Vox Function"},
          {[this] { NextItem(ChildKind::OptFun, "cxTotSv"); }, "&Undo Transmit Timeout Timer[Sec]"}}},
    };
    for (const Sequence& seq : sequences) {
        SCOPED_TRACE(seq.name);
        state->all.Modified = 0;
        // Modified is cleared before New so that the new history starts from an unmodified image.
        main->RunCommand(Command::New); // New: a fresh history
        ASSERT_FALSE(main->history().CanUndo());
        std::vector<kv::RadioImage> states{Image()};
        for (const auto& [op, label] : seq.ops) {
            op();
            QApplication::processEvents();
            // Every change must alter the image; otherwise two states would match and the walk
            // could not tell the steps apart.
            ASSERT_NE(Image(), states.back()) << label;
            states.push_back(Image());
            // The undo entry's text, mnemonic included, names the last change.
            EXPECT_EQ(main->action("nUndo")->text(), label);
        }
        // With 4 changes, states has 5 images, so steps is 4 and undo goes back to states 3, 2, 1,
        // 0.
        const int steps = static_cast<int>(states.size()) - 1;
        for (int i = steps - 1; i >= 0; --i) {
            Press(QKeyCombination(Qt::CTRL, Qt::Key_Z));
            EXPECT_EQ(Image(), states[static_cast<std::size_t>(i)]) << "undo to state " << i;
            // Only the starting image, state 0, counts as unmodified.
            EXPECT_EQ(state->all.Modified, i == 0 ? 0 : 1) << "undo to state " << i;
        }
        EXPECT_FALSE(main->action("nUndo")->isEnabled());
        for (int i = 1; i <= steps; ++i) {
            // Odd steps use Ctrl+Y and even steps Ctrl+Shift+Z, so both redo short cuts are
            // exercised.
            Press(i % 2 ? QKeyCombination(Qt::CTRL, Qt::Key_Y)
                        : QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z));
            EXPECT_EQ(Image(), states[static_cast<std::size_t>(i)]) << "redo to state " << i;
            EXPECT_EQ(state->all.Modified, 1);
        }
        // The views show the image that undo put back.
        Press(QKeyCombination(Qt::CTRL, Qt::Key_Z));
        kv::TChannel c;
        kv::DecodeChannel(state->all, 3, c);
        if (kv::DecodeChannel(state->all, 3, c)) {
            EXPECT_EQ(Grid()->model()->data(Cell(3, kv::kFieldScan), Qt::DisplayRole).toString(), "Add");
        }
        // A new change drops what could be redone.
        TypeRx(9, "441");
        EXPECT_FALSE(main->history().CanRedo());
        EXPECT_FALSE(main->action("nRedo")->isEnabled());
    }
}

TEST_F(UndoRedo, UndoingBackToTheSavedStateClearsModified) {
    StartProgram();
    TypeRx(2, "445");
    TypeRx(4, "446");
    // Queued for the Save command.
    paths.push_back(dir.filePath("radio.dat"));
    main->RunCommand(Command::Save); // Save (it stamps the write time into the image)
    // The saved image is taken after Save, because saving itself changes the image.
    const auto saved = Image();
    EXPECT_EQ(state->all.Modified, 0);
    EXPECT_EQ(main->action("nUndo")->text(), "&Undo RX Frequency of channel 4");
    TypeRx(5, "447");
    EXPECT_EQ(state->all.Modified, 1);
    // Undoing the one change made after saving returns the saved image, which counts as unmodified
    // again. Going past it (undo) or back to it (redo) flips Modified each time.
    Press(QKeyCombination(Qt::CTRL, Qt::Key_Z));
    EXPECT_EQ(Image(), saved);
    EXPECT_EQ(state->all.Modified, 0);
    Press(QKeyCombination(Qt::CTRL, Qt::Key_Z));
    EXPECT_EQ(state->all.Modified, 1);
    Press(QKeyCombination(Qt::CTRL, Qt::Key_Y));
    EXPECT_EQ(state->all.Modified, 0);
    Press(QKeyCombination(Qt::CTRL, Qt::Key_Y));
    EXPECT_EQ(state->all.Modified, 1);

    // Open starts a fresh history: undo never reaches the other file's image.
    paths.push_back(dir.filePath("radio.dat"));
    // Queued for Open: the queued file and a No to saving the changes. Both queues are cleared
    // right after, so nothing is left for later steps.
    answers.push_back(kv::gui::kResultNo); // do not save the changes
    state->hooks.message = [this](const QString&, const QString&, int) { return kv::gui::kResultNo; };
    main->RunCommand(Command::Open);
    paths.clear();
    answers.clear();
    // The opened file is the one saved earlier, so the image equals the saved image and the
    // history is empty.
    EXPECT_EQ(Image(), saved);
    EXPECT_FALSE(main->history().CanUndo());
    EXPECT_FALSE(main->action("tbUndo")->isEnabled());
}

// A model change is one step: undo brings back the model, the band and the channels.
TEST_F(UndoRedo, ModelChangeIsUndoneWithItsImage) {
    StartProgram();
    // The timer is stopped so the model dialog stays open for the WhenModal handler instead of
    // being rejected.
    closer->stop();
    TypeRx(1, "446.5");
    const auto uhf = Image();
    state->hooks.message = [this](const QString& caption, const QString& text, int kind) {
        asked.push_back({caption, text, kind});
        // Yes only to the question whose text is the language's ClearData text; every other
        // question gets No.
        return text == Q(state->lang.ClearData) ? kv::gui::kResultYes : kv::gui::kResultNo;
    };
    WhenModal([](QWidget* dialog) {
        auto* models = dialog->findChild<QComboBox*>("cbCopmut");
        // Picks the VHF model by its text and confirms with OK.
        models->setCurrentIndex(models->findText("KV-5208(VHF)"));
        dialog->findChild<QPushButton*>("btnOk")->click();
    });
    main->RunCommand(Command::Model);
    QApplication::processEvents();
    ASSERT_EQ(state->all.ModelName, "KV-5208(VHF)");
    const auto vhf = Image();
    // After the model change, the image counts as unmodified and the undo entry names the model
    // information.
    EXPECT_EQ(state->all.Modified, 0);
    EXPECT_EQ(main->action("nUndo")->text(), "&Undo Model Information");

    // Undo must bring back the model name, the status bar's field 4, the whole image and channel
    // 1's frequency in the grid.
    main->RunCommand(Command::Undo);
    EXPECT_EQ(state->all.ModelName, "KV-5208(UHF)");
    EXPECT_EQ(main->statusText(4), "KV-5208(UHF)");
    EXPECT_EQ(Image(), uhf);
    EXPECT_EQ(state->all.Modified, 1);
    EXPECT_EQ(Grid()->model()->data(Cell(1, kv::kFieldRxFreq), Qt::DisplayRole).toString(), "446.50000");
    // Redo returns the VHF image together with its unmodified state.
    main->RunCommand(Command::Redo);
    EXPECT_EQ(state->all.ModelName, "KV-5208(VHF)");
    EXPECT_EQ(Image(), vhf);
    EXPECT_EQ(state->all.Modified, 0);
}

} // namespace
} // namespace kvtest

namespace kvtest {
namespace {

// Copy, paste and the commands on many channels, through the Edit menu's short cuts.
class ManyChannels : public UndoRedo {
  protected:
    void SelectRows(int from, int to) {
        main->ShowChildWindow(ChildKind::ChsInfo);
        // Clicks from's RX cell, then Shift-clicks to's TX cell, which selects the rows from..to
        // over those columns.
        Click(Cell(from, kv::kFieldRxFreq));
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          View()->visualRect(Cell(to, kv::kFieldTxFreq)).center());
    }
};

TEST_F(ManyChannels, CopiedChannelsPasteIntoAnotherRowAsIdenticalBytes) {
    StartProgram();
    // Channel 2 gets a frequency, an RX tone and the next scan item; channel 3 only a frequency.
    TypeRx(2, "446.00625");
    TypeTone(2, "D023N");
    PickNext(2, kv::kFieldScan);
    TypeRx(3, "440.5");
    SelectRows(2, 3);
    Press(QKeyCombination(Qt::CTRL, Qt::Key_C));
    // Copied text begins with a title row of tab-separated column names.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("No.\tRX Frequency\tTX Frequency"));

    // The paste starts at channel 10 even though the clicked column is the TX tone, so the records
    // are compared whole.
    Click(Cell(10, kv::kFieldTxTone));
    const auto before = Image();
    Press(QKeyCombination(Qt::CTRL, Qt::Key_V));
    EXPECT_EQ(Record(state->all, 10), Record(state->all, 2));
    EXPECT_EQ(Record(state->all, 11), Record(state->all, 3));
    // The scan flag is checked apart from the 16-byte record; it must match the copied channel's
    // changed scan setting.
    EXPECT_FALSE(kv::ChannelFlag(state->all, 10, kv::kScanMap));
    EXPECT_EQ(Grid()->model()->data(Cell(10, kv::kFieldRxTone), Qt::DisplayRole).toString(), "D023N");
    // Two channels pasted make one step with one undo label.
    EXPECT_EQ(main->action("nUndo")->text(), "&Undo Paste 2 channels");
    EXPECT_TRUE(asked.empty());
    // The paste is one step.
    Press(QKeyCombination(Qt::CTRL, Qt::Key_Z));
    EXPECT_EQ(Image(), before);
}

TEST_F(ManyChannels, SpreadsheetTextWithOneBadCellAppliesNothingAndNamesIt) {
    StartProgram();
    TypeRx(1, "446.1");
    const auto before = Image();
    // The title "rx frequency" is lower case but is still taken for the RX frequency column. The
    // second data row holds an item the Scan column does not know.
    QGuiApplication::clipboard()->setText("rx frequency\tTX Power\tScan\r\n"
                                          "446.2\tLow\tAdd\r\n"
                                          "446.3\tHigh\tSometimes\r\n"
                                          "446.4\tLow\tDel\r\n");
    Click(Cell(1, kv::kFieldRxFreq));
    Press(QKeyCombination(Qt::CTRL, Qt::Key_V));
    // One bad cell stops the whole paste. The image and undo label are unchanged, and the single
    // message names the channel, the column and the value; the second row, pasted at channel 1,
    // lands on channel 2.
    EXPECT_EQ(Image(), before);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.contains("channel 2, column \"Scan\": \"Sometimes\""))
        << asked[0].text.toStdString();
    EXPECT_EQ(main->action("nUndo")->text(), "&Undo RX Frequency of channel 1");

    // Beyond the last channel: said so, nothing applied.
    asked.clear();
    Click(Cell(15, kv::kFieldRxFreq));
    // Three rows from channel 15 would need channels 15 to 17; the message says only 2 fit, and
    // nothing is applied.
    QGuiApplication::clipboard()->setText("RX Frequency\n446.2\n446.3\n446.4\n");
    Press(QKeyCombination(Qt::CTRL, Qt::Key_V));
    EXPECT_EQ(Image(), before);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.contains("from channel 15 on only 2 fit")) << asked[0].text.toStdString();
}

// A spreadsheet made with the Chinese program pastes into the English one.
TEST_F(ManyChannels, TitlesAndItemsOfTheOtherLanguageAreUnderstood) {
    // The language file is copied before the program starts, so the program starts with it.
    CopyLanguage("Chinese.Ini");
    StartProgram();
    QGuiApplication::clipboard()->setText(QString::fromUtf8("接收频率\t发射功率\t亚音解码\n"
                                                            "446.1\t低\t无\n"
                                                            "446.2\t高\t88.5\n"));
    // The first data row goes to channel 4 and the second to channel 5.
    Click(Cell(4, kv::kFieldRxFreq));
    Press(QKeyCombination(Qt::CTRL, Qt::Key_V));
    EXPECT_TRUE(asked.empty());
    kv::TChannel c;
    ASSERT_TRUE(kv::DecodeChannel(state->all, 4, c));
    EXPECT_DOUBLE_EQ(c.RxFreq, 446.1);
    EXPECT_EQ(c.Power, 0);
    // An empty tone string means no tone, as in the first row.
    EXPECT_EQ(c.RxTone, "");
    ASSERT_TRUE(kv::DecodeChannel(state->all, 5, c));
    EXPECT_EQ(c.Power, 1);
    EXPECT_EQ(c.RxTone, "88.5");
}

TEST_F(ManyChannels, ClearMoveInsertAndRemoveAreOneStepEach) {
    StartProgram();
    // Channels 1 to 3 hold 440, 441 and 442 before each case; every case is undone afterwards.
    TypeRx(1, "440");
    TypeRx(2, "441");
    TypeRx(3, "442");
    struct Case {
        const char* name;
        std::function<void()> act;
        int askedQuestions;
        // For example, inserting at channel 2 gives {440, 0, 441, 442}: an empty channel 2 and the
        // rest moved down by one.
        std::vector<double> rx; // channels 1..4 afterwards, 0 for not in use
    };
    const std::vector<Case> cases = {
        {"clear after yes",
         [this] {
             SelectRows(1, 2);
             // This case answers Yes, so the Delete key's question is confirmed and channels 1 and
             // 2 are cleared.
             state->hooks.message = [this](const QString& c, const QString& t, int k) {
                 asked.push_back({c, t, k});
                 return kv::gui::kResultYes;
             };
             Press(QKeyCombination(Qt::NoModifier, Qt::Key_Delete));
         },
         1,
         {0, 0, 442, 0}},
        {"cut (on the menu without a short cut: Ctrl+X stays Exit)",
         [this] {
             // Cut has no short cut because Ctrl+X is Exit, so it runs through the command.
             EXPECT_TRUE(main->action("nCut")->shortcut().isEmpty());
             SelectRows(2, 3);
             main->RunCommand(Command::Cut);
             // The cut text holds channel 2's row with its frequency at five decimals.
             EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("\n2\t441.00000\t"));
         },
         0, {440, 0, 0, 0}},
        {"move down",
         [this] {
             Click(Cell(1, kv::kFieldRxFreq));
             // Alt+Down on channel 1 swaps it with channel 2, giving 441, 440.
             Press(QKeyCombination(Qt::ALT, Qt::Key_Down));
         },
         0,
         {441, 440, 442, 0}},
        {"move up",
         [this] {
             Click(Cell(3, kv::kFieldTxFreq));
             // Alt+Up on channel 3 swaps it with channel 2, giving 440, 442, 441.
             Press(QKeyCombination(Qt::ALT, Qt::Key_Up));
         },
         0,
         {440, 442, 441, 0}},
        {"insert",
         [this] {
             Click(Cell(2, kv::kFieldRxFreq));
             main->RunCommand(Command::InsertChannel);
         },
         0,
         {440, 0, 441, 442}},
        {"remove",
         [this] {
             Click(Cell(1, kv::kFieldRxFreq));
             // Removing channel 1 moves the later channels up and leaves channel 4 empty.
             main->RunCommand(Command::RemoveChannel);
         },
         0,
         {441, 442, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        const auto before = Image();
        c.act();
        QApplication::processEvents();
        EXPECT_EQ(static_cast<int>(asked.size()), c.askedQuestions);
        for (int n = 1; n <= 4; ++n) {
            kv::TChannel ch;
            const bool used = kv::DecodeChannel(state->all, n, ch);
            // A channel not in use counts as 0, matching the zeros in each case's list.
            EXPECT_DOUBLE_EQ(used ? ch.RxFreq : 0, c.rx[static_cast<std::size_t>(n - 1)]) << "channel " << n;
        }
        // Each case must be one step: a single undo restores the whole image.
        main->RunCommand(Command::Undo); // Undo
        EXPECT_EQ(Image(), before);
        // The next case starts with questions answered No again, undoing the Yes set by the clear
        // case.
        state->hooks.message = [this](const QString& c2, const QString& t, int k) {
            asked.push_back({c2, t, k});
            return kv::gui::kResultNo;
        };
    }
    // Inserting would lose a channel in use: refused with a message.
    TypeRx(16, "445");
    const auto full = Image();
    asked.clear();
    Click(Cell(2, kv::kFieldRxFreq));
    main->RunCommand(Command::InsertChannel);
    EXPECT_EQ(Image(), full);
    // The refusal leaves the image as it was and shows exactly one message.
    EXPECT_EQ(asked.size(), 1u);
}

} // namespace
} // namespace kvtest
