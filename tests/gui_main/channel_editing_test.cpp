// Editing channels in the program as a user does it: real key and mouse events on the main window
// with its real child windows.
#include "support.h"

#include "channels/chsinfo.h"
#include "channels/chsinfo_model.h"
#include "codec/channel.h"
#include "support/fixtures.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTableView>
#include <QTest>

namespace kvtest {
namespace {

std::vector<std::uint8_t> Record(const kv::TALL& all, int n) {
    return Slice(all, kv::ChannelOffset(n), 16);
}

// The real program's windows; every question is answered No, every file dialog cancelled, every
// modal window closed as soon as it shows (its class name is recorded).
class Editing : public ProgramFolder {
  protected:
    void StartProgram() {
        Start(false);
        state->hooks.message = [this](const QString& caption, const QString& text, int kind) {
            asked.push_back({caption, text, kind});
            return kv::gui::kResultNo;
        };
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        closer = new QTimer(main.get());
        QObject::connect(closer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            modals.push_back(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        closer->start(20);
    }

    TfChsInfo* Grid() { return dynamic_cast<TfChsInfo*>(main->childWindow(ChildKind::ChsInfo)); }
    QTableView* View() { return Grid()->grid(); }
    QModelIndex Cell(int n, int id) {
        ChsInfoModel* model = Grid()->model();
        return model->index(n - 1, model->ColumnOf(id));
    }
    void Click(const QModelIndex& cell) {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, View()->visualRect(cell).center());
    }
    // Keys go where the program's focus is, as the user's keys do.
    static void Keys(const char* keys) {
        for (const char* k = keys; *k; ++k)
            QTest::keyClick(QApplication::focusWidget(), *k);
    }
    static void Enter() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }

    QTimer* closer = nullptr;
    std::vector<QString> modals;
};

TEST_F(Editing, TypingIntoAReadOnlyCellNeverEditsAnotherChannel) {
    StartProgram();
    kv::CreateChannel(state->all, 1, "446.30000");
    main->RefreshChildren(3);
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
    main->RefreshChildren(3);
    const auto before = Record(state->all, 1);

    const QModelIndex rx5 = Cell(5, kv::kFieldRxFreq);
    Click(rx5);
    Click(rx5); // the second click on the selected cell opens its editor a moment later
    Keys("446.41");
    Enter();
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
    struct Place {
        const char* name;
        std::function<QWidget*()> focus;
    };
    const std::vector<Place> places = {
        {"grid", [this] { return static_cast<QWidget*>(View()); }},
        {"grid cell editor",
         [this] {
             kv::CreateChannel(state->all, 2, "446.00000");
             main->RefreshChildren(3);
             View()->setCurrentIndex(Cell(2, kv::kFieldTxFreq));
             View()->edit(Cell(2, kv::kFieldTxFreq));
             return QApplication::focusWidget();
         }},
        {"key function list",
         [this] {
             main->ShowChildWindow(ChildKind::KeyFun);
             return static_cast<QWidget*>(main->childWindow(ChildKind::KeyFun)->findChild<QComboBox*>());
         }},
        {"channel edit frequency",
         [this] {
             main->ShowChildWindow(ChildKind::InfoEdit);
             return static_cast<QWidget*>(
                 main->childWindow(ChildKind::InfoEdit)->findChild<QLineEdit*>("cxRx_Freq"));
         }},
    };
    const std::vector<std::pair<const char*, QKeySequence>> entries = {
        {"nRead_Data", QKeySequence(Qt::CTRL | Qt::Key_R)},  {"nWrite_Data", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"nNew_File", QKeySequence(Qt::CTRL | Qt::Key_N)},   {"nOpen_File", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"nSave_File", QKeySequence(Qt::CTRL | Qt::Key_S)},  {"nSave_File2", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"nExit_Sys", QKeySequence(Qt::CTRL | Qt::Key_X)},
    };
    for (const auto& [name, keys] : entries) {
        QAction* entry = main->action(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->shortcut(), keys) << name;
        for (const Place& place : places) {
            main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
            main->ShowChildWindow(ChildKind::ChsInfo);
            QWidget* target = place.focus();
            ASSERT_NE(target, nullptr) << place.name;
            target->setFocus();
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), target) << place.name;
            QSignalSpy spy(entry, &QAction::triggered);
            const QKeyCombination combo = keys[0];
            QTest::keyClick(target, combo.key(), combo.keyboardModifiers());
            QApplication::processEvents();
            EXPECT_EQ(spy.count(), 1) << name << " with focus in the " << place.name;
        }
    }
    EXPECT_FALSE(modals.empty());
}

TEST_F(Editing, AfterNewTheFirstTypedFrequencyIsStoredByEnter) {
    StartProgram();
    for (int round = 0; round < 2; ++round) {
        state->all.Modified = 0;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_NE(Grid(), nullptr);
        // The keyboard is in the grid, on the first channel's receive frequency.
        ASSERT_TRUE(QApplication::focusWidget() == View() || View()->isAncestorOf(QApplication::focusWidget()));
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
    main->RefreshChildren(1);
    QApplication::processEvents();
    Click(Cell(3, kv::kFieldRxFreq));
    Keys("446.2");
    Enter();
    EXPECT_TRUE(kv::ChannelFlag(state->all, 3, kv::kInUseMap));
}

TEST_F(Editing, CaptionsAreTheProgramsOwn) {
    // The program names itself to the platform; window captions must stay exactly as set.
    QGuiApplication::setApplicationDisplayName("KV-5208");
    StartProgram();
    const QString shown = QGuiApplication::applicationDisplayName();
    EXPECT_TRUE(shown.isEmpty() || main->windowTitle().endsWith(shown))
        << "the platform appends \"" << shown.toStdString() << "\" to every caption";
}

// The function editors have a fixed border: they can be minimised, never maximised.
TEST_F(Editing, FunctionEditorsCannotBeMaximised) {
    StartProgram();
    for (ChildKind kind :
         {ChildKind::KeyFun, ChildKind::OptFun, ChildKind::VoxFun, ChildKind::ScanFun, ChildKind::InfoMsg}) {
        main->ShowChildWindow(kind);
        TfChildWindow* child = main->childWindow(kind);
        ASSERT_NE(child, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint) << child->objectName().toStdString();
        EXPECT_TRUE(sub->windowFlags() & Qt::WindowMinimizeButtonHint) << child->objectName().toStdString();
        for (QAction* a : sub->systemMenu()->actions()) {
            if (a->text().remove('&') != "Maximize") continue;
            EXPECT_FALSE(a->isVisible() && a->isEnabled()) << child->objectName().toStdString();
        }
        // A double click on the title bar does not maximise it either.
        const QPoint title(sub->width() / 2, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight) / 2);
        QTest::mouseMove(sub, title);
        QTest::mouseDClick(sub, Qt::LeftButton, {}, title);
        EXPECT_FALSE(sub->isMaximized()) << child->objectName().toStdString();
        if (sub->isMaximized()) sub->showNormal();
    }
}

} // namespace
} // namespace kvtest
