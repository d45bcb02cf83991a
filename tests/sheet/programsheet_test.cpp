// The programming sheet written as a PDF file, read back with the poppler tools.
#include "codec/channel.h"
#include "codec/freq.h"
#include "programsheet.h"
#include "support/fixtures.h"

#include <QString>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Standard output of a shell command.
std::string Shell(const std::string& command) {
    // Reads the command's output in 4096-byte chunks until fread returns 0. pclose then waits for
    // the command to end. If popen fails, the result is an empty string.
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

class Sheet : public ::testing::Test {
  protected:
    void SetUp() override {
        // The pid in the file name keeps test processes running at the same time from writing the
        // same PDF.
        path_ =
            (fs::temp_directory_path() / ("kv5208-sheet-" + std::to_string(::getpid()) + ".pdf")).string();
    }
    void TearDown() override { fs::remove(path_); }

    // Writes the sheet and returns its text.
    std::string Write(kv::TALL& all, const kv::SheetTexts& texts) {
        QString error;
        EXPECT_TRUE(kv::WriteProgramSheetPdf(all, texts, QString::fromStdString(path_), &error))
            << error.toStdString();
        // A written file of 1000 bytes or less is taken as a broken PDF, before its text is even
        // read.
        EXPECT_GT(fs::file_size(path_), 1000u);
        // The '-' sends pdftotext's output to standard output. -layout keeps columns on their
        // lines, so a label and its value stay side by side.
        return Shell("pdftotext -layout '" + path_ + "' -");
    }
    int Pages() {
        const std::string info = Shell("pdfinfo '" + path_ + "'");
        const auto at = info.find("Pages:");
        // stoi skips the spaces after "Pages:". -1 marks output that has no page count.
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }

    std::string path_;
};

TEST_F(Sheet, OnePageHoldsEveryChannelInUseWithItsFrequencies) {
    // The sheet must stay on one page for no channels, a few channels, and 16 channels.
    for (int count : {0, 5, 16}) {
        SCOPED_TRACE(std::to_string(count) + " channels");
        kv::TALL all = kvtest::MakeAll();
        std::vector<std::string> freqs;
        for (int n = 1; n <= count; ++n) {
            // Channel n is at 400.0125 + 4.5·n MHz. So channel 16 is at 472.0125, still inside the
            // 400 - 480MHz band.
            freqs.push_back(kv::FreqToText(400.0125 + 4.5 * n));
            kv::CreateChannel(all, n, freqs.back());
            // Odd channels get a D-code and even channels get 88.5. So any count above zero has a
            // D754I on the sheet.
            kv::SetChannelField(all, n, kv::kFieldTxTone, n % 2 ? "D754I" : "88.5");
        }
        const std::string text = Write(all, {});
        EXPECT_EQ(Pages(), 1);
        EXPECT_NE(text.find("KV-5208 Programming Sheet"), std::string::npos) << text;
        EXPECT_NE(text.find("KV-5208(UHF)"), std::string::npos);
        EXPECT_NE(text.find("400 - 480MHz"), std::string::npos);
        EXPECT_NE(text.find("Channels in use: " + std::to_string(count)), std::string::npos);
        EXPECT_NE(text.find("Key Function"), std::string::npos);
        EXPECT_NE(text.find("Squelch Level"), std::string::npos);
        for (const auto& f : freqs)
            EXPECT_NE(text.find(f), std::string::npos) << f;
        if (count > 0) {
            EXPECT_NE(text.find("D754I"), std::string::npos);
            EXPECT_NE(text.find("Off"), std::string::npos); // the busy-lock item, searchable as typed
        } else {
            EXPECT_NE(text.find("No channel is in use."), std::string::npos);
        }
    }
}

TEST_F(Sheet, ChineseSheetUsesTheLanguageFileAndTheCjkFont) {
    kv::TALL all = kvtest::MakeAll();
    // The language file is looked up in the program folder, so this test needs the build's binary
    // directory.
    all.ProgramFolder = std::string(KV_BIN_DIR) + "/";
    kv::CreateChannel(all, 3, "446.00625");
    // Power "0" must come out as its Chinese label, which is checked below.
    kv::SetChannelField(all, 3, kv::kFieldPower, "0");
    const kv::SheetTexts texts = kv::SheetTexts::Load(all, "Chinese");
    EXPECT_EQ(texts.fontFamily, "Noto Sans CJK SC");
    const std::string text = Write(all, texts);
    EXPECT_EQ(Pages(), 1);
    for (const char* expected :
         {"KV-5208 编程表", "信道信息", "按键功能", "可选功能", "446.00625", "低", "静噪等级"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // pdffonts lists the fonts embedded in the PDF, which shows that the CJK family was used to
    // draw the text.
    EXPECT_NE(Shell("pdffonts '" + path_ + "'").find("NotoSansCJK"), std::string::npos);
}

} // namespace
