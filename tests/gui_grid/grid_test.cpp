/*
 * Tests for the channel information grid window, driven by Qt Test key and mouse events against
 * the recording FakeMain and a fresh TestState. Each case reads the outcome from three sides: the
 * model's display text, HiddenRole value and edit flag; the raw image bytes and Modified counter;
 * and the messages and channel-follow requests the window produced. The Grid fixture builds the
 * window in Open, which must run before Cell, Type, Clear or Pick because it sets model and view.
 * Those helpers reproduce how a user edits: focus the grid, pick a cell, then type, erase or step
 * through an in-cell list.
 */
#include "channels/chsinfo.h"
#include "channels/chsinfo_model.h"
#include "fake_main.h"

#include "codec/channel.h"
#include "codec/columns.h"
#include "codec/freq.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using gridtest::FakeMain;
using gridtest::TestState;
using kv::gui::ChannelFollow;
using kv::gui::ChsInfoModel;
using kv::gui::TfChsInfo;
using kvtest::Hex;
using kvtest::Slice;

namespace {

// Short names for the column line ids; tests never use model column numbers directly but go
// through ColumnOf, so the checks hold when a specification hides or adds columns.
constexpr int kNo = kv::kColumnNumber;
constexpr int kRx = kv::kFieldRxFreq;
constexpr int kTx = kv::kFieldTxFreq;
constexpr int kRxTone = kv::kFieldRxTone;
constexpr int kTxTone = kv::kFieldTxTone;
// Exact message texts the window passes to the message hook; the cases compare them character for
// character, so they must stay as the window writes them.
const char* const kErrRange = "The frequecy number come amiss!";
const char* const kOutRange = "Frequecy is Out of range.";

// Setting byte of autodial memory m's length.
void SetMemoryLength(kv::TALL& all, int m, std::uint8_t length) {
    // A length of 0 leaves the memory without a number, which the call lists treat as absent (see
    // the memory 7 case below).
    all.Image[kv::kSettingsOffset + kv::AutodialLengthByte(m)] = length;
}

std::uint8_t RecordByte(const kv::TALL& all, int n, int byte) {
    // n is the 1-based channel number and byte the offset inside its record, as the list and call
    // tests use it.
    return all.Image[kv::ChannelOffset(n) + byte];
}

// Members are declared t, main, window, so the window, which holds t.state and main, is destroyed
// before them.
class Grid : public ::testing::Test {
  protected:
    // Opens the window; showKeys replaces keys of the column specification first (line id -> key).
    void Open(const std::vector<std::pair<int, const char*>>& showKeys = {}) {
        // The window reads the state and main services given here; each test calls Open once,
        // after preparing the image.
        window = std::make_unique<TfChsInfo>(t.state, main);
        // Specification rows are 0-based while line ids start at 1, so line id 9 is row 8; the
        // keys are replaced before the window is shown.
        if (!showKeys.empty()) {
            auto* spec = window->findChild<QTableWidget*>("ColShow");
            for (const auto& [id, key] : showKeys)
                spec->item(id - 1, 0)->setText(key);
        }
        window->show();
        window->activateWindow();
        // Key clicks go to the focused widget, so the window must be active before any helper
        // types into it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Both pointers belong to the window and stay valid only as long as window does.
        model = window->model();
        view = window->grid();
    }

    // Channel n sits in row n - 1; for example channel 3 in the receive column is row 2, column
    // ColumnOf(kRx).
    QModelIndex Cell(int n, int id) const { return model->index(n - 1, model->ColumnOf(id)); }
    QString Text(int n, int id) const { return Cell(n, id).data(Qt::DisplayRole).toString(); }
    // The second value every cell carries; in these tests it is "1" or "0" for set fields and ""
    // for fields of a free row.
    QString Hidden(int n, int id) const { return Cell(n, id).data(ChsInfoModel::HiddenRole).toString(); }
    bool Editable(int n, int id) const { return Cell(n, id).flags() & Qt::ItemIsEditable; }

    // Falls back to the grid when no widget has focus, so a key always has a receiver.
    QWidget* Focus() const { return QApplication::focusWidget() ? QApplication::focusWidget() : view; }

    // Selects a cell and types into it as the user does: the first key opens the in-cell editor.
    void Type(int n, int id, const char* keys, bool enter = true) {
        // Focus goes to the grid first, so the first key reaches the view, which opens the editor;
        // later keys then reach the editor through Focus().
        view->setFocus();
        view->setCurrentIndex(Cell(n, id));
        for (const char* k = keys; *k; ++k)
            QTest::keyClick(Focus(), *k);
        // Passing enter = false leaves the editor open with the typed text.
        if (enter) Confirm();
    }
    // Return in an editor stores the cell once the event loop runs.
    void Confirm() {
        QTest::keyClick(Focus(), Qt::Key_Return);
        // The store happens once the event loop runs, so assertions after Confirm see the new
        // value.
        QCoreApplication::processEvents();
    }
    // Selects a cell, opens its editor with the edit key, erases the text and confirms.
    void Clear(int n, int id) {
        view->setFocus();
        view->setCurrentIndex(Cell(n, id));
        // F2 opens the editor holding the current text; select-all and backspace then empty it, so
        // an empty text is committed.
        QTest::keyClick(view, Qt::Key_F2);
        QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Focus(), Qt::Key_Backspace);
        Confirm();
    }
    // Opens the in-cell list of a cell with the edit key and moves through it with a key.
    void Pick(int n, int id, Qt::Key key) {
        view->setFocus();
        view->setCurrentIndex(Cell(n, id));
        QTest::keyClick(view, Qt::Key_F2);
        // A failed ASSERT here returns from Pick only; the caller's next checks then report the
        // missing change.
        auto* box = qobject_cast<QComboBox*>(Focus());
        ASSERT_NE(box, nullptr) << "no list opened in column " << id;
        QTest::keyClick(box, key);
        // One key moves the list by one item, and processing events lets that choice be stored
        // before the caller checks it.
        QCoreApplication::processEvents();
    }

    TestState t;
    FakeMain main;
    std::unique_ptr<TfChsInfo> window;
    ChsInfoModel* model = nullptr;
    QTableView* view = nullptr;
};

TEST_F(Grid, ColumnsFollowTheSpecification) {
    Open();
    EXPECT_EQ(window->objectName(), "fChsInfo");
    EXPECT_EQ(window->windowTitle(), "Channel Information");
    const QStringList titles = {"No.",        "RX Frequency", "TX Frequency", "QT/DQT Dec",
                                "QT/DQT Enc", "QT/DQT Type",  "TX Power",     "Channel Spacing",
                                "Scan",       "Busy Lock",    "Epilogue"};
    // Checked first so the loop never indexes titles beyond its 11 entries.
    ASSERT_EQ(model->columnCount(), titles.size());
    int fileWidths = 0, width = 0;
    const QFontMetrics titleMetrics = view->horizontalHeader()->fontMetrics();
    for (int c = 0; c < model->columnCount(); ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        // The header's hidden value is the number of its column line.
        EXPECT_EQ(model->headerData(c, Qt::Horizontal, ChsInfoModel::HiddenRole).toString(),
                  QString::number(model->ColumnId(c)));
        // A column has the language file's width, or more where its title needs it.
        const int fileWidth = model->Columns()[static_cast<std::size_t>(c)].width;
        fileWidths += fileWidth;
        EXPECT_GE(view->columnWidth(c), fileWidth) << c;
        // The column must be wider than its title's text in the header font.
        EXPECT_GT(view->columnWidth(c), titleMetrics.horizontalAdvance(titles[c])) << c;
        width += view->columnWidth(c);
    }
    // Sum of the widths the language file gives the 11 default columns.
    EXPECT_EQ(fileWidths, 810);
    // The window is 50 pixels wider than the sum of its columns.
    EXPECT_EQ(window->width(), width + 50);
    // One row per channel, 16 channels in the image.
    EXPECT_EQ(model->rowCount(), 16);
    EXPECT_EQ(view->horizontalHeader()->height(), 35);
}

// What the rows show for a prepared image: a default channel, a free row, a channel with options.
TEST_F(Grid, RowsShowTheImage) {
    kv::TALL& all = t.state.all;
    // Channel 1 keeps the defaults of a created channel; channel 16 gets every option field set
    // from text below.
    kv::CreateChannel(all, 1, "446.00625");
    kv::CreateChannel(all, 16, "462.5");
    const std::pair<int, const char*> fields[] = {{kTx, ""},
                                                  {kRxTone, "D754I"},
                                                  {kTxTone, "254.1"},
                                                  {kv::kFieldDqtType, "0"},
                                                  {kv::kFieldPower, "0"},
                                                  {kv::kFieldSpacing, "0"},
                                                  {kv::kFieldScan, "1"},
                                                  {kv::kFieldBusyLock, "0"},
                                                  {kv::kFieldTailElim, "0"}};
    for (const auto& [code, text] : fields)
        kv::SetChannelField(all, 16, code, text);
    Open();

    struct Case {
        int n, id;
        const char* text;
        const char* hidden;
        bool editable;
    };
    // Each case names a cell by channel and column and gives the display text, hidden value and
    // whether it is editable.
    const Case cases[] = {
        {1, kNo, "1", "1", false},
        {1, kRx, "446.00625", "1", true},
        {1, kTx, "446.00625", "1", true},
        {1, kRxTone, "None", "0", true},
        {1, kTxTone, "None", "0", true},
        {1, kv::kFieldDqtType, "Normal", "1", true},
        {1, kv::kFieldPower, "High", "1", true},
        {1, kv::kFieldSpacing, "Wide", "1", true},
        {1, kv::kFieldScan, "Add", "0", true},
        {1, kv::kFieldBusyLock, "Off", "1", true},
        {1, kv::kFieldTailElim, "On", "1", true},
        // A channel not in use shows only its number; only its receive frequency can be typed.
        {2, kNo, "2", "0", false},
        {2, kRx, "", "", true},
        {2, kTx, "", "", false},
        {2, kRxTone, "", "", false},
        {2, kv::kFieldPower, "", "", false},
        {16, kRx, "462.50000", "1", true},
        {16, kTx, "", "", true},
        {16, kRxTone, "D754I", "1", true},
        {16, kTxTone, "254.1", "1", true},
        {16, kv::kFieldDqtType, "Special", "0", true},
        {16, kv::kFieldPower, "Low", "0", true},
        {16, kv::kFieldSpacing, "Narrow", "0", true},
        {16, kv::kFieldScan, "Del", "1", true},
        {16, kv::kFieldBusyLock, "On", "0", true},
        {16, kv::kFieldTailElim, "Off", "0", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << k.n << " column " << k.id);
        EXPECT_EQ(Text(k.n, k.id), k.text);
        EXPECT_EQ(Hidden(k.n, k.id), k.hidden);
        EXPECT_EQ(Editable(k.n, k.id), k.editable);
    }
}

TEST_F(Grid, ColoursOfNumbersAndEverySixteenthRow) {
    Open();
    // Every sixteenth row is filled with the palette's tooltip background, except in the number
    // column.
    const QColor info = QApplication::palette().color(QPalette::ToolTipBase);
    EXPECT_EQ(Cell(3, kNo).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    for (int c = 0; c < model->columnCount(); ++c) {
        const int id = model->ColumnId(c);
        // Row 15 has no background, so only the sixteenth row is coloured.
        EXPECT_FALSE(Cell(15, id).data(Qt::BackgroundRole).isValid()) << id;
        if (id == kNo)
            EXPECT_FALSE(Cell(16, id).data(Qt::BackgroundRole).isValid());
        else
            EXPECT_EQ(Cell(16, id).data(Qt::BackgroundRole).value<QColor>(), info) << id;
    }
}

TEST_F(Grid, TypingRxIntoAFreeRowCreatesTheChannel) {
    Open();
    // Channel 3 is free before typing; a receive frequency alone makes it a full channel with
    // defaults.
    Type(3, kRx, "446.00625");
    const kv::TALL& all = t.state.all;
    // The whole 16-byte record and two settings bytes are compared with fixed values after
    // creation.
    EXPECT_EQ(Slice(all, kv::ChannelOffset(3), 16), Hex("31 8D A8 02 31 8D A8 02 FF FF FF FF FF BF FF FF"));
    EXPECT_EQ(all.Image[kv::kSettingsOffset + 0], 0xFB);
    EXPECT_EQ(all.Image[kv::kSettingsOffset + 2], 0xFB);
    // One edit raises Modified to 1.
    EXPECT_EQ(all.Modified, 1);
    EXPECT_TRUE(t.messages.empty());
    const std::pair<int, const char*> shown[] = {{kNo, "3"},
                                                 {kRx, "446.00625"},
                                                 {kTx, "446.00625"},
                                                 {kRxTone, "None"},
                                                 {kTxTone, "None"},
                                                 {kv::kFieldDqtType, "Normal"},
                                                 {kv::kFieldPower, "High"},
                                                 {kv::kFieldSpacing, "Wide"},
                                                 {kv::kFieldScan, "Add"},
                                                 {kv::kFieldBusyLock, "Off"},
                                                 {kv::kFieldTailElim, "On"}};
    for (const auto& [id, text] : shown)
        EXPECT_EQ(Text(3, id), text) << id;
    EXPECT_EQ(Hidden(3, kNo), "1");
    EXPECT_TRUE(Editable(3, kv::kFieldPower));
    // The edited channel becomes current, and the main window is asked to reload the edit window.
    EXPECT_EQ(t.state.all.CurrentChannel, 3);
    ASSERT_FALSE(main.syncs.empty());
    EXPECT_EQ(main.syncs.back(), ChannelFollow::ReloadEdit);
}

TEST_F(Grid, ClearingRxDeletesTheChannel) {
    kv::CreateChannel(t.state.all, 5, "446.00625");
    // Reset so the check below shows that the clear itself marked the image modified.
    t.state.all.Modified = 0;
    Open();
    Clear(5, kRx);
    const kv::TALL& all = t.state.all;
    // The cleared record is all 0xFF and the channel is removed from the in-use and scan maps.
    EXPECT_EQ(Slice(all, kv::ChannelOffset(5), 16), std::vector<std::uint8_t>(16, 0xFF));
    EXPECT_FALSE(kv::ChannelFlag(all, 5, kv::kInUseMap));
    EXPECT_FALSE(kv::ChannelFlag(all, 5, kv::kScanMap));
    EXPECT_EQ(all.Modified, 1);
    // Column 0 is the number column in the default specification and still shows the channel
    // number, so it is skipped.
    for (int c = 1; c < model->columnCount(); ++c) {
        const int id = model->ColumnId(c);
        EXPECT_EQ(Text(5, id), "") << id;
        EXPECT_EQ(Editable(5, id), id == kRx) << id;
    }
    EXPECT_EQ(Hidden(5, kNo), "0");
}

// Typed frequencies: the messages (captioned Caution) and what the image holds afterwards.
TEST(GridFrequencies, MessagesAndStoredValues) {
    // Each case builds its own state, main window and grid, so messages and image start fresh
    // every time.
    struct Case {
        bool inUse; // channel 4 holds 446.00625 before typing
        int id;
        const char* keys;
        const char* message; // "" for none
        const char* rx;      // receive frequency shown afterwards, "" for a free row
        const char* tx;      // transmit frequency shown afterwards
    };
    // Above the band top a value is clamped: "700" is stored as 480.00000, "250" as 400.00000,
    // both with kErrRange; "500" is outside 400 - 480 but kept, with only kOutRange shown.
    const Case cases[] = {
        {true, kRx, "445", "", "445.00000", "446.00625"},
        {true, kRx, "445,5", "", "445.50000", "446.00625"}, // "," enters the decimal separator
        {true, kRx, "4a4b5", "", "445.00000", "446.00625"}, // letters are dropped
        {true, kRx, "500", kOutRange, "500.00000", "446.00625"},
        {true, kRx, "700", kErrRange, "480.00000", "446.00625"},
        {true, kRx, "250", kErrRange, "400.00000", "446.00625"},
        {true, kRx, "4.4.6", kErrRange, "400.00000", "446.00625"},
        {false, kRx, "700", kErrRange, "480.00000", "480.00000"},
        {false, kRx, "500", kOutRange, "500.00000", "500.00000"},
        // Nothing usable typed: the channel keeps its frequency, a free row stays free.
        {true, kRx, "0", kErrRange, "446.00625", "446.00625"},
        {false, kRx, "0", kErrRange, "", ""},
        {true, kTx, "462.5", "", "446.00625", "462.50000"},
        {true, kTx, "1000", kErrRange, "446.00625", "480.00000"},
        {true, kTx, "0.000", kErrRange, "446.00625", "446.00625"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << (k.inUse ? "used " : "free ") << k.id << " typed " << k.keys);
        TestState t;
        FakeMain main;
        if (k.inUse) kv::CreateChannel(t.state.all, 4, "446.00625");
        TfChsInfo window(t.state, main);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTableView* view = window.grid();
        ChsInfoModel* model = window.model();
        view->setFocus();
        // Row 3 is channel 4.
        view->setCurrentIndex(model->index(3, model->ColumnOf(k.id)));
        for (const char* c = k.keys; *c; ++c)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view, *c);
        // Return goes to the open editor to commit the typed text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();

        // An empty message text means the case expects no message at all.
        if (*k.message) {
            ASSERT_EQ(t.messages.size(), 1u);
            EXPECT_EQ(t.messages[0].caption, "Caution");
            EXPECT_EQ(t.messages[0].text, k.message);
            EXPECT_EQ(t.messages[0].kind, 1);
        } else {
            EXPECT_TRUE(t.messages.empty());
        }
        kv::TChannel c;
        // DecodeChannel reports whether channel 4 is in use; -1 is passed for a free row, matching
        // the cases' empty rx and tx texts.
        const bool used = kv::DecodeChannel(t.state.all, 4, c);
        EXPECT_EQ(used, *k.rx != 0);
        EXPECT_EQ(kv::FreqToText(used ? c.RxFreq : -1), k.rx);
        EXPECT_EQ(kv::FreqToText(used ? c.TxFreq : -1), k.tx);
        // The grid must show the same value the image holds.
        EXPECT_EQ(model->index(3, model->ColumnOf(kRx)).data().toString(), k.rx);
        EXPECT_EQ(model->index(3, model->ColumnOf(kTx)).data().toString(), k.tx);
    }
}

TEST_F(Grid, ClearingTxRemovesTheTransmitFrequency) {
    kv::CreateChannel(t.state.all, 2, "446.00625");
    Open();
    Clear(2, kTx);
    // Only bytes 4 to 7 of the record are erased; the channel stays in use.
    EXPECT_EQ(Slice(t.state.all, kv::ChannelOffset(2) + 4, 4), Hex("FF FF FF FF"));
    EXPECT_EQ(Text(2, kTx), "");
    EXPECT_EQ(Hidden(2, kTx), "");
    EXPECT_TRUE(kv::ChannelFlag(t.state.all, 2, kv::kInUseMap));
}

TEST_F(Grid, TypedTonesAreNormalised) {
    struct Case {
        int id;
        const char* keys; // "" clears the cell
        const char* shown;
        const char* bytes; // tone word in the record
    };
    const Case cases[] = {
        {kRxTone, "d23", "D230N", "30 82"},    {kTxTone, "12", "30.0", "00 03"},
        {kRxTone, "300", "290.0", "00 29"},    {kRxTone, "67", "67.0", "70 06"},
        {kTxTone, "d0z23n", "D023N", "23 80"}, // z is dropped
        {kRxTone, "D754I", "D754I", "54 C7"},  {kRxTone, "", "None", "FF FF"},
    };
    // Both tones start at 100.0 on channel 7, which is already current, so selecting its cells
    // asks for no reload and every sync comes from storing.
    kv::CreateChannel(t.state.all, 7, "446.00625");
    kv::SetChannelField(t.state.all, 7, kRxTone, "100.0");
    kv::SetChannelField(t.state.all, 7, kTxTone, "100.0");
    t.state.all.CurrentChannel = 7;
    Open();
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "column " << k.id << " typed " << k.keys);
        // Cleared per case so the check below counts only that case's stores.
        main.syncs.clear();
        if (*k.keys)
            Type(7, k.id, k.keys);
        else
            Clear(7, k.id);
        EXPECT_EQ(Text(7, k.id), k.shown);
        // The hidden value is "0" only for no tone.
        EXPECT_EQ(Hidden(7, k.id), QString(k.shown) == "None" ? "0" : "1");
        // The receive tone word is at record offset 8, the transmit tone word at 10.
        const int offset = k.id == kRxTone ? 8 : 10;
        // The cases run in order on the same channel, each starting from the previous case's tone.
        EXPECT_EQ(Slice(t.state.all, kv::ChannelOffset(7) + offset, 2), Hex(k.bytes));
        EXPECT_EQ(main.syncs,
                  std::vector<ChannelFollow>{
                      ChannelFollow::ReloadEdit}); // stored once, also when the text names a listed tone
    }
}

// A message window takes the focus from the cell editor while the edit is being stored; the edit
// is still stored, and the message shown, once.
TEST_F(Grid, MessageWindowTakingTheFocusStoresOnce) {
    kv::CreateChannel(t.state.all, 2, "446.00625");
    t.state.all.CurrentChannel = 2;
    QWidget other;
    // The hook shows and activates another window while the edit is being stored, so the cell
    // editor loses focus during the commit.
    t.state.hooks.message = [this, &other](const QString& caption, const QString& text, int kind) {
        t.messages.push_back({caption, text, kind});
        other.show();
        other.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
        return 1;
    };
    Open();
    Type(2, kRx, "700");
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].text, kErrRange);
    EXPECT_EQ(Text(2, kRx), "480.00000");
    // One ReloadEdit proves the value was stored once despite the focus loss.
    EXPECT_EQ(main.syncs, std::vector<ChannelFollow>{ChannelFollow::ReloadEdit});
}

TEST_F(Grid, PickingFromTheToneList) {
    kv::CreateChannel(t.state.all, 1, "446.00625");
    Open();
    // Down moves from the none item to the first tone in the list.
    Pick(1, kRxTone, Qt::Key_Down); // from "None" to the first tone
    EXPECT_EQ(Text(1, kRxTone), "67.0");
    EXPECT_EQ(Slice(t.state.all, kv::ChannelOffset(1) + 8, 2), Hex("70 06"));
    EXPECT_EQ(t.state.all.Modified, 1);
    Pick(1, kRxTone, Qt::Key_Up); // back to "None"
    EXPECT_EQ(Text(1, kRxTone), "None");
    // Returning to none writes FF FF into the receive tone word.
    EXPECT_EQ(Slice(t.state.all, kv::ChannelOffset(1) + 8, 2), Hex("FF FF"));
}

// Picking from the fixed lists writes the field's bits as the item index.
TEST_F(Grid, ListEditsWriteTheirBits) {
    struct Case {
        int id;
        Qt::Key key;
        const char* shown;
        int byte;          // record byte, or -1 for the scan map
        std::uint8_t mask; // bit that changed
        bool set;
    };
    const Case cases[] = {
        {kv::kFieldDqtType, Qt::Key_Up, "Special", 12, 0x80, false},
        {kv::kFieldPower, Qt::Key_Up, "Low", 12, 0x01, false},
        {kv::kFieldSpacing, Qt::Key_Up, "Narrow", 12, 0x40, false},
        {kv::kFieldScan, Qt::Key_Down, "Del", 13, 0x40, true},
        {kv::kFieldScan, Qt::Key_Up, "Add", -1, 0x04, false},
        {kv::kFieldBusyLock, Qt::Key_Up, "On", 12, 0x04, false},
        {kv::kFieldTailElim, Qt::Key_Up, "Off", 12, 0x10, false},
    };
    // Channel 3 is made current before opening, so picking in its row asks only for the reload
    // caused by storing.
    kv::CreateChannel(t.state.all, 3, "446.00625");
    t.state.all.CurrentChannel = 3;
    Open();
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "column " << k.id << " to " << k.shown);
        // Reset per case so each pick must raise Modified and send exactly one sync itself.
        t.state.all.Modified = 0;
        main.syncs.clear();
        Pick(3, k.id, k.key);
        EXPECT_EQ(Text(3, k.id), k.shown);
        const std::uint8_t b =
            k.byte < 0 ? t.state.all.Image[kv::kSettingsOffset + 2] : RecordByte(t.state.all, 3, k.byte);
        // Only the named bit is checked; the cases run in order, so the scan column goes to Del
        // and then back to Add.
        EXPECT_EQ((b & k.mask) != 0, k.set);
        EXPECT_EQ(t.state.all.Modified, 1);
        EXPECT_EQ(main.syncs, std::vector<ChannelFollow>{ChannelFollow::ReloadEdit});
    }
    // After returning to Add the channel is again in the scan map.
    EXPECT_TRUE(kv::ChannelFlag(t.state.all, 3, kv::kScanMap));
}

// Every field a specification line can name, shown by changing the keys of the hidden lines.
TEST_F(Grid, HiddenColumnsWhenShown) {
    kv::CreateChannel(t.state.all, 1, "446.00625");
    // These seven specification lines are hidden by default; giving them this key adds their
    // columns.
    Open({{9, "S-M-S"},
          {12, "S-M-S"},
          {13, "S-M-S"},
          {15, "S-M-S"},
          {16, "S-M-S"},
          {19, "S-M-S"},
          {20, "S-M-M"}});
    const std::pair<int, const char*> shown[] = {{kv::kFieldVox, "No"},       {kv::kFieldCompander, "No"},
                                                 {kv::kFieldScrambler, "No"}, {kv::kFieldPttId, "Off"},
                                                 {kv::kFieldAni, "OFF"},      {kv::kFieldApro, "Off"},
                                                 {kv::kColumnMore, ">>"}};
    for (const auto& [id, text] : shown)
        EXPECT_EQ(Text(1, id), text) << id;
    EXPECT_FALSE(Editable(1, kv::kColumnMore));
    EXPECT_EQ(Cell(1, kv::kColumnMore).data(Qt::BackgroundRole).value<QColor>(),
              QApplication::palette().color(QPalette::Button));
    // The 11 default columns plus the 7 shown here make 18.
    EXPECT_EQ(model->columnCount(), 18);

    // Apro sets compander and scrambler together; the row shows both at once.
    Pick(1, kv::kFieldApro, Qt::Key_Down);
    // One pick of the Apro list also changes the compander cell in the same row.
    EXPECT_EQ(Text(1, kv::kFieldApro), "Compander");
    EXPECT_EQ(Text(1, kv::kFieldCompander), "Yes");
    EXPECT_EQ(RecordByte(t.state.all, 1, 13) & 0x03, 0x02);
    Pick(1, kv::kFieldPttId, Qt::Key_Down);
    EXPECT_EQ(Text(1, kv::kFieldPttId), "BOT");
    EXPECT_EQ(RecordByte(t.state.all, 1, 13) & 0x30, 0x20); // stored as 3 - v

    // A double click on the more cell opens the channel edit window for that row's channel.
    main.syncs.clear();
    // Scrolled into view first, since the more column is the last of 18 and may lie outside the
    // viewport.
    view->scrollTo(Cell(1, kv::kColumnMore));
    const QRect more = view->visualRect(Cell(1, kv::kColumnMore));
    // The press and release of the first click come before the double click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, more.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, more.center());
    EXPECT_EQ(t.state.all.CurrentChannel, 1);
    ASSERT_FALSE(main.syncs.empty());
    // The double click also makes the row's channel current before asking to show the edit window.
    EXPECT_EQ(main.syncs.back(), ChannelFollow::ShowEdit);
}

TEST_F(Grid, CallListsFromTheAutodialMemories) {
    kv::TALL& all = t.state.all;
    // Memories 2 and 5 hold numbers; memory 7 has length 0, so a call naming it shows as none.
    SetMemoryLength(all, 2, 3);
    SetMemoryLength(all, 5, 16);
    SetMemoryLength(all, 7, 0);
    kv::CreateChannel(all, 1, "446.00625");
    kv::SetChannelField(all, 1, kv::kFieldCall1, "5");
    kv::SetChannelField(all, 1, kv::kFieldCall2, "7");
    Open({{17, "S-M-S"}, {18, "S-M-S"}});

    EXPECT_EQ(Text(1, kv::kFieldCall1), "5");
    EXPECT_EQ(Hidden(1, kv::kFieldCall1), "5");
    EXPECT_EQ(Text(1, kv::kFieldCall2), "None"); // memory 7 holds no number
    EXPECT_EQ(Hidden(1, kv::kFieldCall2), "0");

    Pick(1, kv::kFieldCall2, Qt::Key_Down); // None -> 2
    auto items = window->findChild<QComboBox*>("cxCall");
    ASSERT_NE(items, nullptr);
    // The list has three items; picking Down from none lands on memory 2.
    EXPECT_EQ(items->count(), 3);
    EXPECT_EQ(Text(1, kv::kFieldCall2), "2");
    EXPECT_EQ(RecordByte(all, 1, 13) & 0x08, 0);
    // The upper nibble of byte 14 holds the memory number minus 1, here 2 - 1 = 1.
    EXPECT_EQ(RecordByte(all, 1, 14) >> 4, 1); // memory number - 1

    // Memory 5 is emptied: the rebuilt list drops it; only the check removes the reference.
    SetMemoryLength(all, 5, 0);
    // Rebuilding the list only changes what is shown; byte 13 keeps its bit clear, so restoring
    // memory 5 below shows "5" again.
    window->FillCallList(true);
    EXPECT_EQ(Text(1, kv::kFieldCall1), "None");
    EXPECT_EQ(RecordByte(all, 1, 13) & 0x04, 0);
    SetMemoryLength(all, 5, 4);
    window->FillCallList(true);
    EXPECT_EQ(Text(1, kv::kFieldCall1), "5");
    // The memories window has the main window reload the grid after a memory changed.
    SetMemoryLength(all, 5, 0);
    // Reloading from the image does change the record, setting bit 0x04 of byte 13 for the call to
    // the emptied memory.
    window->ReloadFromImage();
    EXPECT_EQ(RecordByte(all, 1, 13) & 0x04, 0x04);
    EXPECT_EQ(Text(1, kv::kFieldCall1), "None");
    EXPECT_EQ(Text(1, kv::kFieldCall2), "2");
}

TEST_F(Grid, SelectingACellMakesItsChannelCurrent) {
    Open();
    EXPECT_EQ(t.state.all.CurrentChannel, 1);
    // Clicks the centre of a cell in the viewport, where the view receives mouse events.
    auto click = [this](int n, int id) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(Cell(n, id)).center());
    };
    click(4, kv::kFieldPower);
    EXPECT_EQ(t.state.all.CurrentChannel, 4);
    EXPECT_EQ(main.syncs, std::vector<ChannelFollow>{ChannelFollow::ReloadEdit});
    // Selecting another cell of the current channel sends nothing new.
    click(4, kRx); // same channel: nothing to tell
    EXPECT_EQ(main.syncs, std::vector<ChannelFollow>{ChannelFollow::ReloadEdit});
    EXPECT_EQ(window->selectedColumn(), model->ColumnOf(kRx));
    // Clicking a number cell leaves the current channel and the sync list unchanged.
    click(9, kNo); // the number column is not a data cell
    EXPECT_EQ(t.state.all.CurrentChannel, 4);
    EXPECT_EQ(main.syncs, std::vector<ChannelFollow>{ChannelFollow::ReloadEdit});
}

TEST_F(Grid, RefreshCallsShowImageChanges) {
    Open();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    kv::CreateChannel(t.state.all, 6, "440");
    // Refreshing one channel emits a single dataChanged for its row only: channel 6 is row 5.
    window->RefreshChannel(6);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 5);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 5);
    EXPECT_EQ(Text(6, kRx), "440.00000");
    // A full reload emits one dataChanged covering rows 0 to 15.
    window->ReloadFromImage();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[1][1].toModelIndex().row(), 15);
    EXPECT_EQ(t.state.all.Modified, 0); // showing changes nothing
}

TEST_F(Grid, ModelPassesTheModelTester) {
    kv::CreateChannel(t.state.all, 1, "446.00625");
    kv::CreateChannel(t.state.all, 16, "470");
    Open();
    // Fatal mode stops the test on the first broken model rule seen during the reload and the edit
    // below.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    window->ReloadFromImage();
    Type(2, kRx, "450");
    EXPECT_EQ(Text(2, kRx), "450.00000");
}

// The window's texts come from the language file: titles and widths of the columns, list items
// and the none text.
TEST_F(Grid, LanguageFileReplacesTitlesItemsAndNoneText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("Test.Ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // ColShow.2 holds width and title as width@title, with | becoming a line break; cxDQTv.0
    // replaces the none text.
    file.write("[fChsInfo]\nfChsInfo.Caption=Channels\nColShow.2=120@RX|Freq\n"
               "cxDQTv.0=Nil\ncxDQTv.1=99.9\ncxPwrv.1=Hi\ncxCall.0=Nobody\n");
    file.close();
    // The folder path must end with a separator because the language file name is appended to it.
    t.state.all.ProgramFolder = dir.path().toStdString() + "/";
    t.state.all.LanguageName = "Test";
    t.state.all.LanguageId = 1;
    kv::CreateChannel(t.state.all, 1, "446.00625");
    Open({{17, "S-M-S"}});

    EXPECT_EQ(window->windowTitle(), "Channels");
    const int rx = model->ColumnOf(kRx);
    EXPECT_EQ(view->columnWidth(rx), 120);
    EXPECT_EQ(model->headerData(rx, Qt::Horizontal, Qt::DisplayRole).toString(), "RX\nFreq");
    // The tone list's item 0 supplies the none text used by the tone cells.
    EXPECT_EQ(window->noneText(), "Nil");
    EXPECT_EQ(Text(1, kRxTone), "Nil");
    EXPECT_EQ(Text(1, kv::kFieldPower), "Hi");
    // The call columns show their own list's first item for no call.
    EXPECT_EQ(Text(1, kv::kFieldCall1), "Nobody");
    auto calls = window->findChild<QComboBox*>("cxCall");
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls->itemText(0), "Nobody");
    // The in-cell list of a call column holds only the none item here, so Up stays on it.
    Pick(1, kv::kFieldCall1, Qt::Key_Up); // opens the in-cell list, which holds only the none item
    auto* editor = qobject_cast<QComboBox*>(Focus());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->itemText(0), "Nobody");
    // Escape closes the editor without storing.
    QTest::keyClick(editor, Qt::Key_Escape);
    // Only item 0 of the tone list is translated.
    auto tones = window->findChild<QComboBox*>("cxDQTv");
    EXPECT_EQ(tones->itemText(0), "Nil");
    // Item 1 of the tone list keeps its built-in text even though the file gives one for it.
    EXPECT_EQ(tones->itemText(1), "67.0");
    Type(1, kRxTone, "67");
    EXPECT_EQ(Text(1, kRxTone), "67.0");
    // Clearing a tone shows the translated none text and stores FF FF.
    Clear(1, kRxTone);
    EXPECT_EQ(Text(1, kRxTone), "Nil");
    EXPECT_EQ(Slice(t.state.all, kv::ChannelOffset(1) + 8, 2), Hex("FF FF"));
}

} // namespace
