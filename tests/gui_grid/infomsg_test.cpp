/*
 * Tests the radio information window and the translated texts of the windows. The first test
 * writes the serial number, sales area and message into erased (0xFF) fields of the image, builds
 * the window on a TestState with a FakeMain, and compares its information text line by line. The
 * next two tests count the text's lines and press the close button. The last test joins two
 * shipped language fragments into a Chinese.Ini in a temporary folder and checks that its texts
 * reach both the information window and the channel grid.
 */
#include "channels/chsinfo.h"
#include "channels/chsinfo_model.h"
#include "codec/channel.h"
#include "editors/infomsg.h"
#include "fake_main.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

using gridtest::FakeMain;
using gridtest::TestState;
using kv::gui::TfInfoMsg;

namespace {

// Fills the field with 0xFF, then copies the text over its start without the terminating zero. For
// example, "A1" in a 16-byte field gives 'A', '1' and then fourteen 0xFF bytes. Nothing checks
// that the text fits within length or that offset + length lies inside Image.
void WriteText(kv::TALL& all, int offset, int length, const char* text) {
    std::fill(all.Image.begin() + offset, all.Image.begin() + offset + length, std::uint8_t{0xFF});
    std::memcpy(all.Image.data() + offset, text, std::strlen(text));
}

TEST(InfoMsg, InformationText) {
    struct Case {
        const char* serial; // written at the start of the field; "" leaves it erased
        std::uint8_t showSales;
        const char* lines; // the expected text, lines joined with '|'
    };
    const Case cases[] = {
        {"", 0, "*Frequency*|| 400 - 480MHz||*Serial Number*|| ||*Embedded Message*|| Hello World"},
        {"A1", 0, "*Frequency*|| 400 - 480MHz||*Serial Number*|| A1||*Embedded Message*|| Hello World"},
        {"SN-0042", 1,
         "*Frequency*|| 400 - 480MHz||*Serial Number*|| SN-0042||*Sales area*|| EU||*Embedded Message*|| "
         "Hello World"},
    };
    // Each case builds its own state and main window, so no case sees the image of the one before.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.serial);
        TestState t;
        FakeMain main;
        kv::TALL& all = t.state.all;
        WriteText(all, kv::kSerialOffset, 16, k.serial);
        WriteText(all, kv::kSalesAreaOffset, 16, "EU");
        // The message is four pieces of 16; erased bytes between them are left out.
        WriteText(all, kv::kMessageOffset, 64, "");
        // Piece 0 gets "Hello " and piece 2 gets "World", while pieces 1 and 3 stay all 0xFF. The
        // expected " Hello World" therefore shows that the space inside piece 0 is kept.
        std::memcpy(all.Image.data() + kv::kMessageOffset, "Hello ", 6);
        std::memcpy(all.Image.data() + kv::kMessageOffset + 32, "World", 5);
        // A nonzero flag adds the sales area section, as the third case expects.
        all.ShowSalesArea = k.showSales;
        TfInfoMsg window(t.state, main);
        window.show();
        EXPECT_EQ(window.objectName(), "fInfoMsg");
        EXPECT_EQ(window.windowTitle(), "Radio Information");
        EXPECT_EQ(window.modelName(), "KV-5208(UHF)");
        // Joining the lines with '|' lets a whole case compare as one string; each empty line
        // shows up as "||".
        EXPECT_EQ(window.informationText().split('\n').join('|'), k.lines);
        // Building and showing the window must not mark the image as changed.
        EXPECT_EQ(t.state.all.Modified, 0);
    }
}

TEST(InfoMsg, ElevenLinesWithoutSalesArea) {
    TestState t;
    FakeMain main;
    TfInfoMsg window(t.state, main);
    window.show();
    // Three sections each give a title, an empty line and a value, with an empty line between
    // sections: 3 × 3 + 2 = 11. The sales area section adds four more lines.
    EXPECT_EQ(window.informationText().split('\n').size(), 11);
}

TEST(InfoMsg, CloseButtonClosesTheWindow) {
    TestState t;
    FakeMain main;
    TfInfoMsg window(t.state, main);
    window.show();
    auto* close = window.findChild<QPushButton*>("btnCancel");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "&Close");
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

// The shipped translations name the windows' own controls: every text they set is applied.
TEST(WindowTexts, ChineseTextsReachTheControls) {
    // Both fragments are appended into one Chinese.Ini, with a newline after each so a fragment's
    // last line cannot run into the next fragment's first line.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile out(dir.filePath("Chinese.Ini"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    for (const char* name : {"fChsInfo.zh.ini", "fInfoMsg.zh.ini"}) {
        QFile in(QString(KV_SOURCE_DIR) + "/lang/fragments/" + name);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << name;
        out.write(in.readAll());
        out.write("\n");
    }
    out.close();

    TestState t;
    FakeMain main;
    t.state.all.ProgramFolder = dir.path().toStdString() + "/";
    t.state.all.LanguageName = "Chinese";
    t.state.all.LanguageId = 1;
    // Channel 1 gives the grid a row whose power and receive tone cells are checked below.
    kv::CreateChannel(t.state.all, 1, "446.00625");

    TfInfoMsg info(t.state, main);
    info.show();
    EXPECT_EQ(info.windowTitle(), QString::fromUtf8("电台信息"));
    EXPECT_TRUE(info.informationText().startsWith(QString::fromUtf8("*频率*")));
    EXPECT_NE(info.informationText().indexOf(QString::fromUtf8("*序列号*")), -1);
    EXPECT_EQ(info.findChild<QLabel*>("clInfo00")->text(), QString::fromUtf8("型号名称"));

    kv::gui::TfChsInfo grid(t.state, main);
    grid.show();
    EXPECT_EQ(grid.windowTitle(), QString::fromUtf8("信道信息"));
    EXPECT_EQ(grid.noneText(), QString::fromUtf8("无"));
    auto* model = grid.model();
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString::fromUtf8("接收频率"));
    EXPECT_EQ(model->index(0, model->ColumnOf(kv::kFieldPower)).data().toString(), QString::fromUtf8("高"));
    // The receive tone cell of a channel without a tone shows the same text as noneText().
    EXPECT_EQ(model->index(0, model->ColumnOf(kv::kFieldRxTone)).data().toString(), QString::fromUtf8("无"));
}

} // namespace
