/*
 * Tests the main window's New, Open, Save and Save As commands, run through RunCommand. Replies to
 * file dialogs come from paths and replies to message boxes from answers, in order. dialogs
 * records each file dialog shown, true for a save and false for an open, as the expectations read
 * it. asked records each question and dialogFolders the folder each dialog started in. The tests
 * check the data file on disk, the remembered file name and window title, and the Modified flag,
 * including the cases where a wanted save is cancelled or fails.
 */
#include "support.h"

#include "common/messagebox.h"
#include "files/datafile.h"
#include "state/image.h"

#include <QFileInfo>

namespace kvtest {
namespace {

using Files = ProgramFolder;

// Returns an empty array when the file cannot be opened, so a missing file reads as size 0.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(Files, SaveAsksForAFileThenKeepsItsName) {
    Start();
    const QString path = dir.filePath("one"); // completed with the extension
    paths = {path};
    state->all.Image[20] = 0x12;
    state->all.Modified = 1;
    main->RunCommand(Command::Save);
    // The save adds .dat to the chosen name, and the file holds the whole 576-byte image.
    const QString saved = path + ".dat";
    EXPECT_EQ(Read(saved).size(), 576);
    EXPECT_EQ(main->fileName(), saved);
    // The title shows the saved path in brackets after the program name.
    EXPECT_EQ(main->windowTitle(), "KV-5208 V1.0.0 [" + saved + "]");
    EXPECT_EQ(state->all.Modified, 0);

    // Save again writes to the same file without a dialog.
    state->all.Image[20] = 0x34;
    main->RunCommand(Command::Save);
    // Still one file dialog, because the second save reuses fileName.
    EXPECT_EQ(dialogs.size(), 1u);
    // Byte 20 of the file follows image byte 20, so the image is written from the file's first
    // byte.
    EXPECT_EQ(static_cast<unsigned char>(Read(saved)[20]), 0x34);
}

TEST_F(Files, SaveAsOverAnExistingFileAsksFirst) {
    Start();
    const QString path = dir.filePath("old.dat");
    WriteFile("old.dat", "keep me");

    paths = {path};
    // No to the replace question leaves the file, the file name and the title as they were.
    answers = {kResultNo};
    main->RunCommand(Command::SaveAs);
    EXPECT_EQ(asked.back().text, "The File is Exists,Replace it?");
    EXPECT_EQ(Read(path), "keep me");
    EXPECT_TRUE(main->fileName().isEmpty());
    EXPECT_EQ(main->windowTitle(), "KV-5208 V1.0.0");

    paths = {path};
    answers = {kResultYes};
    main->RunCommand(Command::SaveAs);
    EXPECT_EQ(Read(path).size(), 576);
    EXPECT_EQ(main->fileName(), path);
}

TEST_F(Files, SaveThatCannotWriteReportsAndLeavesNoFileName) {
    Start();
    // The folder does not exist, so the write fails, and a single Ok message reports it.
    paths = {dir.filePath("missing/folder/x.dat")};
    answers = {kResultOk};
    state->all.Modified = 1;
    main->RunCommand(Command::Save);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, kMsgOk);
    EXPECT_TRUE(main->fileName().isEmpty());
    // A failed save leaves Modified at 1.
    EXPECT_EQ(state->all.Modified, 1);
}

// The data file dialogs start where a data file was last chosen, also after the program starts
// again; a folder that has gone since gives the settings folder again.
TEST_F(Files, DialogsStartInTheFolderLastUsedAcrossRuns) {
    Start();
    const QString settingsFolder = QString::fromStdString(state->all.ProgramFolder);
    ASSERT_TRUE(QDir(dir.path()).mkpath("radios/fleet"));
    const QString folder = dir.filePath("radios/fleet");
    // Save As into radios/fleet makes that folder the one later dialogs start in.
    paths = {folder + "/a.dat"};
    state->all.Modified = 1;
    main->RunCommand(Command::SaveAs); // Save As
    ASSERT_EQ(main->fileName(), folder + "/a.dat");

    // No path is queued, so the open dialog is cancelled, but it still records its start folder.
    main->RunCommand(Command::Open); // Open, cancelled
    // The next run: the folder comes from SysInfo.Ini.
    state->hooks.message = [](const QString&, const QString&, int) { return kv::gui::kResultNo; };
    main.reset();
    // DataFolder is cleared in memory, so the restarted window can only get the folder from
    // SysInfo.Ini.
    state->all.DataFolder.clear();
    Start();
    main->RunCommand(Command::Open);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    main->RunCommand(Command::Open);
    // Expected order: the settings folder for the first Save As, fleet for the cancelled Open and
    // for the Open after the restart, then the settings folder again once fleet is removed.
    EXPECT_EQ(dialogFolders, QStringList({settingsFolder, folder, folder, settingsFolder}));
}

TEST_F(Files, OpenRestoresTheSavedImage) {
    Start();
    const QString path = dir.filePath("a.dat");
    state->all.Image[16] = 0x55;
    // The file is written directly, so Open has known content to read.
    ASSERT_TRUE(kv::SaveDataFile(state->all, kv::gui::S(path)));
    const kv::RadioImage saved = state->all.Image;

    // Changed image: the save question comes first; No discards the changes.
    state->all.Image[16] = 0x66;
    state->all.Modified = 1;
    state->all.CurrentChannel = 4;
    answers = {kResultNo};
    paths = {path};
    main->RunCommand(Command::Open);
    EXPECT_EQ(asked.back().text, "Do you wish to save the changes?");
    EXPECT_EQ(dialogs, std::vector<bool>{false});
    // Only image bytes 16 to 527 are compared.
    EXPECT_TRUE(std::equal(saved.begin() + 16, saved.begin() + 528, state->all.Image.begin() + 16));
    EXPECT_EQ(main->fileName(), path);
    EXPECT_EQ(state->all.Modified, 0);
    // Opening sets the current channel back to 1, and the channel window is present after the
    // load.
    EXPECT_EQ(state->all.CurrentChannel, 1);
    EXPECT_NE(Child(ChildKind::ChsInfo), nullptr);
}

TEST_F(Files, OpenWithChangesAnsweredYesSavesFirst) {
    Start();
    const QString source = dir.filePath("src.dat");
    ASSERT_TRUE(kv::SaveDataFile(state->all, kv::gui::S(source)));
    state->all.Modified = 1;
    answers = {kResultYes};
    // The first path answers the save dialog, the second the open dialog.
    paths = {dir.filePath("changes.dat"), source};
    main->RunCommand(Command::Open);
    EXPECT_EQ(dialogs, (std::vector<bool>{true, false}));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("changes.dat")));
    EXPECT_EQ(main->fileName(), source);
}

TEST_F(Files, OpenStopsWhenTheWantedSaveWasCancelled) {
    Start();
    state->all.Modified = 1;
    answers = {kResultYes};
    paths = {}; // save dialog cancelled
    main->RunCommand(Command::Open);
    EXPECT_EQ(dialogs, std::vector<bool>{true}) << "no open dialog after the save failed";
    EXPECT_EQ(state->all.Modified, 1);
}

TEST_F(Files, BrokenOrForeignFilesLeaveTheImageAndNoFileName) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // A file of the full 576 bytes whose first 7 bytes are a different text.
    QByteArray foreign(576, '\xff');
    foreign.replace(0, 7, "XYZ1234");
    // A file that is too short and a foreign header give the same message.
    const Case cases[] = {
        {"short", QByteArray("AB"), "Model Type Wrong."},
        {"foreign", foreign, "Model Type Wrong."},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString(c.name) + ".dat");
        WriteFile(QString(c.name) + ".dat", c.bytes);
        state->all.Image[100] = 0x42;
        const kv::RadioImage before = state->all.Image;
        // asked is cleared for each case, so each case sees exactly one question.
        asked.clear();
        answers = {kResultOk};
        paths = {path};
        main->RunCommand(Command::Open);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, c.message);
        EXPECT_EQ(asked[0].caption, "Confirmation");
        EXPECT_EQ(asked[0].kind, kMsgOk);
        // The whole image is compared, so a failed load must change no byte.
        EXPECT_EQ(state->all.Image, before);
        EXPECT_TRUE(main->fileName().isEmpty());
        EXPECT_EQ(main->windowTitle(), "KV-5208 V1.0.0");
    }
}

TEST_F(Files, NewAfterChangesAsksToSaveAndResetsTheImage) {
    Start();
    const QString path = dir.filePath("b.dat");
    paths = {path};
    // A first Save gives b.dat as the file name, so the Yes during New saves there without a
    // dialog.
    main->RunCommand(Command::Save);
    ASSERT_EQ(main->fileName(), path);
    state->all.Image[16] = 0x01;
    state->all.Modified = 1;
    answers = {kResultYes};
    main->RunCommand(Command::New);
    // Offset 0x10 is image byte 16.
    EXPECT_EQ(static_cast<unsigned char>(Read(path)[0x10]), 0x01) << "saved before New";
    EXPECT_EQ(state->all.Image[16], 0xFF);
    EXPECT_TRUE(main->fileName().isEmpty());
    EXPECT_EQ(state->all.Modified, 0);

    // No: nothing is saved.
    state->all.Image[16] = 0x02;
    state->all.Modified = 1;
    answers = {kResultNo};
    main->RunCommand(Command::New);
    // The file still holds 0x01 from the first round.
    EXPECT_EQ(static_cast<unsigned char>(Read(path)[0x10]), 0x01);
    EXPECT_EQ(state->all.Image[16], 0xFF);
}

} // namespace
} // namespace kvtest
