/*
 * Tests the program's dialogs, both built on their own and opened through the main window's
 * commands. Each test sets up the program state in a scratch folder. It then either builds a
 * dialog itself or queues a WhenModal callback that fills in and confirms the modal dialog the
 * next command opens. Replies to message boxes come from answers in order, and each question shown
 * is recorded in asked, so a test checks both the wording and the state that results. Language
 * files written or copied into the folder before StartUp decide the texts the dialogs show.
 */
#include "support.h"

#include "common/messagebox.h"
#include "dialogs/frmabout.h"
#include "dialogs/model.h"
#include "dialogs/setlanguage.h"
#include "dialogs/setport.h"
#include "exchange/portchoice.h"

#include <QGroupBox>
#include <QListWidget>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kvtest {
namespace {

using Dialogs = ProgramFolder;

TEST_F(Dialogs, ModelDialogFollowsTheChosenModel) {
    Start();
    // The dialog takes the model and band from state when it is built, so the first checks see the
    // default UHF model with its 400 - 480MHz band.
    TfModel dialog(*state, main.get());
    auto* models = dialog.findChild<QComboBox*>("cbCopmut");
    auto* bands = dialog.findChild<QComboBox*>("cbPd");
    EXPECT_EQ(models->currentText(), "KV-5208(UHF)");
    EXPECT_EQ(bands->currentText(), "400 - 480MHz");
    // Changing the model refills the band list: the VHF model offers 4 bands and the UHF model 9,
    // and going back to UHF brings back its first band.
    models->setCurrentText("KV-5208(VHF)");
    EXPECT_EQ(bands->count(), 4);
    models->setCurrentText("KV-5208(UHF)");
    EXPECT_EQ(bands->count(), 9);
    EXPECT_EQ(bands->currentText(), "400 - 480MHz");
}

TEST_F(Dialogs, ModelChangeAsksAboutChangesAndStartsANewImage) {
    Start();
    // choose only queues a callback; it runs when the next command opens the model dialog modally.
    auto choose = [](const QString& model) {
        WhenModal([model](QWidget* dialog) {
            dialog->findChild<QComboBox*>("cbCopmut")->setCurrentText(model);
            dialog->findChild<QPushButton*>("btnOk")->click();
        });
    };
    // With Modified set, confirming a new model first asks whether to clear data, and No keeps the
    // UHF model.
    state->all.Modified = 1;
    choose("KV-5208(VHF)");
    answers = {kResultNo};
    main->RunCommand(Command::Model);
    EXPECT_EQ(asked.back().text, "Do you wish to Clear Data?");
    EXPECT_EQ(state->all.ModelName, "KV-5208(UHF)");

    // Saving wanted but the save dialog cancelled: model, status bar and image stay as they were.
    state->all.Image[16] = 0x01;
    // The image is copied here so that the abandoned change can be checked byte for byte.
    const kv::RadioImage before = state->all.Image;
    choose("KV-5208(VHF)");
    answers = {kResultYes, kResultYes}; // clear data; save first
    // The second Yes wants a save, but no path is queued for the save dialog, so the save does not
    // happen and the model change is dropped as a whole.
    main->RunCommand(Command::Model);
    EXPECT_EQ(asked.back().text, "Do you wish to save the changes?");
    // Exactly one file dialog was shown, the save that returned no file.
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(state->all.ModelName, "KV-5208(UHF)");
    EXPECT_EQ(state->all.BandText, "400 - 480MHz");
    EXPECT_EQ(main->statusText(4), "KV-5208(UHF)");
    EXPECT_TRUE(state->all.Image == before);
    EXPECT_EQ(state->all.Modified, 1);

    // Counting from here shows that this pass asks only the clear-data and save questions, once
    // each.
    const std::size_t askedBefore = asked.size();
    choose("KV-5208(VHF)");
    answers = {kResultYes, kResultNo}; // clear data; do not save
    main->RunCommand(Command::Model);
    EXPECT_EQ(asked.size(), askedBefore + 2) << "the save question is asked once";
    EXPECT_EQ(state->all.ModelName, "KV-5208(VHF)");
    EXPECT_EQ(main->statusText(4), "KV-5208(VHF)");
    // The new model starts a fresh image, so byte 16, set to 0x01 above, reads back as 0xFF and
    // Modified drops to 0.
    EXPECT_EQ(state->all.Image[16], 0xFF);
    EXPECT_EQ(state->all.Modified, 0);
}

TEST_F(Dialogs, PortDialogTakesATypedDevicePath) {
    Start();
    // A character device is taken as typed.
    WhenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), "fSetPort");
        // The blanks around the path are trimmed before it is stored.
        dialog->findChild<QComboBox*>("cbCom")->setCurrentText("  /dev/null ");
        dialog->findChild<QPushButton*>("btnOk")->click();
    });
    main->RunCommand(Command::Port);
    // /dev/null is a character device, so no question is asked.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(state->all.PortName, "/dev/null");

    // A path with no device behind it is questioned: No leaves the dialog open and the port as it
    // was, Yes keeps the path.
    answers = {kResultNo, kResultYes};
    // Both Ok clicks happen inside one modal run: the first gets No and the dialog stays open, the
    // second gets Yes and closes it.
    WhenModal([this](QWidget* dialog) {
        dialog->findChild<QComboBox*>("cbCom")->setCurrentText("  /tmp/kv-sim-port ");
        dialog->findChild<QPushButton*>("btnOk")->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(state->all.PortName, "/dev/null");
        dialog->findChild<QPushButton*>("btnOk")->click();
    });
    main->RunCommand(Command::Port);
    // One question per Ok click, and each message ends with the typed path.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, kMsgYesNo);
    EXPECT_TRUE(asked[0].text.startsWith("There is no serial device at this path.")) << asked[0].text.toStdString();
    EXPECT_TRUE(asked[0].text.endsWith("/tmp/kv-sim-port"));
    EXPECT_EQ(state->all.PortName, "/tmp/kv-sim-port");
    // Status bar field 3 shows the port after a Port: prefix.
    EXPECT_EQ(main->statusText(3), "Port: /tmp/kv-sim-port");

    WhenModal([](QWidget* dialog) {
        dialog->findChild<QComboBox*>("cbCom")->setCurrentText("com7");
        // Cancel discards the typed com7.
        dialog->findChild<QPushButton*>("btnCancel")->click();
    });
    main->RunCommand(Command::Port);
    EXPECT_EQ(state->all.PortName, "/tmp/kv-sim-port");
}

TEST_F(Dialogs, PortDialogOffersTheSimulatedRadioLastAndStoresItsName) {
    Start();
    WhenModal([](QWidget* dialog) {
        auto* list = dialog->findChild<QComboBox*>("cbCom");
        ASSERT_GT(list->count(), 0);
        // The simulated radio is the last entry; choosing it stores kSimulatedPortName, not the
        // text shown in the list.
        EXPECT_EQ(list->itemText(list->count() - 1), kSimulatedPortText);
        list->setCurrentIndex(list->count() - 1);
        dialog->findChild<QPushButton*>("btnOk")->click();
    });
    main->RunCommand(Command::Port);
    EXPECT_EQ(state->all.PortName, kSimulatedPortName);

    // Shown again, the dialog has the simulated radio chosen, and Ok keeps it.
    WhenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->findChild<QComboBox*>("cbCom")->currentText(), kSimulatedPortText);
        dialog->findChild<QPushButton*>("btnOk")->click();
    });
    main->RunCommand(Command::Port);
    EXPECT_EQ(state->all.PortName, kSimulatedPortName);
}

TEST_F(Dialogs, AboutBoxTakesItsLinesFromTheLanguageFileAndEndsBelowTheLastOne) {
    WriteFile("English.Ini", "[fFrmAbout]\nlStr1.Caption=one\nlStr5.Caption=five\nlStr6.Caption=\n"
                             "lStr7.Caption=seven\nlStr8.Caption=\nlStr9.Caption=\n");
    // StartUp loads the file written just before, without starting the main window.
    kv::StartUp(state->all, state->lang);
    TfFrmAbout about(*state);
    EXPECT_EQ(about.windowTitle(), "KV-5208 V1.0.0");
    auto* l7 = about.findChild<QLabel*>("lStr7");
    EXPECT_EQ(about.findChild<QLabel*>("lStr1")->text(), "one");
    EXPECT_EQ(l7->text(), "seven");
    // bottom() + 1 is the label's lower edge, and the box ends 55 pixels below it.
    EXPECT_EQ(about.height(), l7->geometry().bottom() + 1 + 55);

    // This file leaves lStr1 to lStr5 out, and lStr6 holds only blanks, which counts as empty, so
    // lStr5 becomes the last label.
    WriteFile("English.Ini",
              "[fFrmAbout]\nlStr6.Caption=  \nlStr7.Caption=\nlStr8.Caption=\nlStr9.Caption=\n");
    // StartUp is not run again, so this box shows the rewritten file only because it reads it when
    // built.
    TfFrmAbout shorter(*state);
    auto* l5 = shorter.findChild<QLabel*>("lStr5");
    EXPECT_EQ(shorter.height(), l5->geometry().bottom() + 1 + 55);

    about.show();
    // A click on a label closes the about box.
    QTest::mouseClick(l7, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(Dialogs, PortDialogIsTranslatedOnlyForOtherLanguages) {
    CopyLanguage("Chinese.Ini");
    // Language_ID 1 selects Chinese.
    WriteFile("SysInfo.Ini", "[SysInfo]\nLanguage_ID=1\n");
    kv::StartUp(state->all, state->lang);
    ASSERT_EQ(state->all.LanguageName, "Chinese");
    TfSetPort chinese(*state);
    EXPECT_EQ(chinese.windowTitle(), "通信端口");
    EXPECT_EQ(chinese.findChild<QGroupBox*>("cxPort")->title(), "通信端口");
    EXPECT_EQ(chinese.findChild<QLabel*>("lbName")->text(), "端口：");

    // Only the id is reset: with id 0 the dialog keeps its designed English texts even though the
    // Chinese texts are still loaded.
    state->all.LanguageId = 0;
    TfSetPort first(*state);
    EXPECT_EQ(first.windowTitle(), "Communication Port");
    EXPECT_EQ(first.findChild<QLabel*>("lbName")->text(), "Port:");
}

TEST_F(Dialogs, LanguageDialogPairsDisplayNamesWithFileNames) {
    // Language names three files but English gives only two display names, so the combo box shows
    // two entries while the Language list holds all three.
    WriteFile("SysInfo.Ini", "[SysInfo]\nLanguage=English|Chinese|Deutsch\nEnglish=English|Chinese\n");
    kv::StartUp(state->all, state->lang);
    TfSetLanguage dialog(*state);
    auto* names = dialog.findChild<QComboBox*>("cbLanguage");
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->currentIndex(), 0);
    EXPECT_EQ(dialog.findChild<QListWidget*>("Language")->count(), 3);
    names->setCurrentIndex(1);
    // btnOkClick is called directly; index 1 pairs the display name Chinese with the file Chinese
    // and id 1.
    dialog.btnOkClick();
    EXPECT_TRUE(dialog.changed());
    EXPECT_EQ(state->all.LanguageName, "Chinese");
    EXPECT_EQ(state->all.LanguageId, 1);
}

} // namespace
} // namespace kvtest
