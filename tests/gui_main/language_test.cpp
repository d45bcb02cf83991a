/*
 * Tests how a loaded language file is applied to windows. Translation writes Test.Ini with a font
 * and one [fTest] section, loads it, and then runs ApplyLanguage on a TestWindow that has one
 * control of each kind. The tests show that language id 0 without force changes only the font.
 * Another id, or force, replaces texts by the rule each combo box was given with SetItemTexts.
 * LanguageChange drives the language dialog through the main window and checks the menus, tree,
 * status bar and font afterwards.
 */
#include "support.h"

#include "common/messagebox.h"
#include "config/language.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvtest {
namespace {

// A window with one control of each kind the translation knows.
struct TestWindow {
    // The controls below are created with window as parent, so window deletes them.
    QWidget window;
    QLabel* label;
    QPushButton* button;
    QCheckBox* check;
    QComboBox* onlyFirst; // Tag -3
    QComboBox* fixed;     // Tag -2
    QComboBox* all;
    QListWidget* list;

    TestWindow() {
        window.setObjectName("fTest");
        window.setWindowTitle("Designed");
        auto* layout = new QVBoxLayout(&window);
        label = new QLabel("label", &window);
        label->setObjectName("Label1");
        button = new QPushButton("button", &window);
        button->setObjectName("btnOk");
        check = new QCheckBox("check", &window);
        check->setObjectName("cxCheck");
        onlyFirst = new QComboBox(&window);
        onlyFirst->setObjectName("cxTime");
        // SetItemTexts is called before the items are added; FirstOnly lets translation replace
        // item 0 only.
        SetItemTexts(onlyFirst, ItemTexts::FirstOnly);
        onlyFirst->addItems({"Off", "1", "2"});
        // The selection at 2 is there to show that translation keeps it.
        onlyFirst->setCurrentIndex(2);
        fixed = new QComboBox(&window);
        fixed->setObjectName("cxFixed");
        SetItemTexts(fixed, ItemTexts::None);
        fixed->addItems({"a", "b"});
        all = new QComboBox(&window);
        all->setObjectName("cxAll");
        // cxAll gets no SetItemTexts call, so all of its items are translated.
        all->addItems({"x", "y"});
        all->setCurrentIndex(1);
        list = new QListWidget(&window);
        list->setObjectName("lbList");
        list->addItems({"p", "q"});
        for (QWidget* w : std::initializer_list<QWidget*>{label, button, check, onlyFirst, fixed, all, list})
            layout->addWidget(w);
    }
};

class Translation : public ProgramFolder {
  protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        // Label1's value is quoted to keep its trailing blank. lbList has no key for item 1.
        // cxTime has a key for item 1 that the FirstOnly rule must ignore.
        WriteFile("Test.Ini",
                  "[Language]\nFontName=Noto Sans CJK SC\nFontSize=14\n"
                  "[fTest]\nfTest.Caption=Translated\nLabel1.Caption=\"L: \"\nbtnOk.Caption=B\n"
                  "cxCheck.Caption=C\ncxTime.0=Aus\ncxTime.1=one\ncxFixed.0=A\ncxAll.0=X\ncxAll.1=Y\n"
                  "lbList.0=P\n");
        state->all.ProgramFolder = kv::gui::S(dir.path()) + "/";
        state->all.LanguageName = "Test";
        // LoadLanguage reads Test.Ini from the ProgramFolder set just above.
        kv::LoadLanguage(state->all, state->lang, "Test");
    }
};

TEST_F(Translation, FirstLanguageWithoutForceChangesOnlyTheFont) {
    TestWindow t;
    state->all.LanguageId = 0;
    // Id 0 without force applies only the font from [Language], to the window and to its children.
    ApplyLanguage(*state, &t.window, false);
    EXPECT_EQ(t.window.font().family(), "Noto Sans CJK SC");
    EXPECT_EQ(t.window.font().pointSize(), 14);
    EXPECT_EQ(t.label->font().pointSize(), 14);
    EXPECT_EQ(t.window.windowTitle(), "Designed");
    EXPECT_EQ(t.label->text(), "label");
    EXPECT_EQ(t.onlyFirst->itemText(0), "Off");
}

TEST_F(Translation, OtherLanguageOrForceReplacesTextsByKind) {
    for (bool force : {false, true}) {
        SCOPED_TRACE(force);
        TestWindow t;
        // Two ways in: id 1 without force, and id 0 with force.
        state->all.LanguageId = force ? 0 : 1;
        ApplyLanguage(*state, &t.window, force);
        EXPECT_EQ(t.window.windowTitle(), "Translated");
        EXPECT_EQ(t.label->text(), "L: ");
        EXPECT_EQ(t.button->text(), "B");
        EXPECT_EQ(t.check->text(), "C");
        // Tag -3: only item 0, the rest and the selection kept.
        EXPECT_EQ(t.onlyFirst->itemText(0), "Aus");
        EXPECT_EQ(t.onlyFirst->itemText(1), "1");
        EXPECT_EQ(t.onlyFirst->currentIndex(), 2);
        // Tag -2: untouched.
        EXPECT_EQ(t.fixed->itemText(0), "a");
        // cxAll follows no rule, so both items change and the selection at 1 stays.
        EXPECT_EQ(t.all->itemText(0), "X");
        EXPECT_EQ(t.all->itemText(1), "Y");
        EXPECT_EQ(t.all->currentIndex(), 1);
        EXPECT_EQ(t.list->item(0)->text(), "P");
        EXPECT_EQ(t.list->item(1)->text(), "q") << "a missing key keeps the text";
    }
}

using LanguageChange = ProgramFolder;

// Chooses the language at index in the language dialog and confirms.
void ChooseLanguage(TfMainFrm& main, int index) {
    WhenModal([index](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), "fSetLanguage");
        dialog->findChild<QComboBox*>("cbLanguage")->setCurrentIndex(index);
        dialog->findChild<QPushButton*>("btnOk")->click();
    });
    // RunCommand opens the dialog modally, and the queued callback runs inside it.
    main.RunCommand(Command::Language);
}

TEST_F(LanguageChange, ChineseTranslatesTheMainWindowAndBack) {
    // Both files are copied, so the dialog offers English at index 0 and Chinese at index 1.
    CopyLanguage("English.Ini");
    CopyLanguage("Chinese.Ini");
    Start();
    // Modified is set so the test can show the language change leaves the image alone.
    state->all.Modified = 1;
    ChooseLanguage(*main, 1);
    EXPECT_EQ(state->all.LanguageId, 1);
    EXPECT_EQ(state->all.LanguageName, "Chinese");
    EXPECT_EQ(state->lang.Confirmation, "确认");
    EXPECT_EQ(main->action("nNew_File")->text(), "新建(&N)");
    EXPECT_EQ(main->findChild<QMenu*>("nFile")->title(), "文件(&F)");
    EXPECT_EQ(main->tree()->topLevelItem(0)->child(0)->text(0), "电台信息");
    // Channel nodes are renamed too, keeping the two blanks before the number.
    EXPECT_EQ(main->tree()->topLevelItem(0)->child(1)->child(0)->text(0), "信道 -  1");
    EXPECT_TRUE(main->statusText(3).startsWith("端口: "));
    EXPECT_EQ(main->font().family(), "Noto Sans CJK SC");
    EXPECT_NE(Child(ChildKind::ChsInfo), nullptr);
    EXPECT_EQ(state->all.Modified, 1) << "the image was not replaced";

    ChooseLanguage(*main, 0);
    EXPECT_EQ(state->all.LanguageId, 0);
    EXPECT_EQ(main->action("nNew_File")->text(), "&New");
    EXPECT_EQ(main->tree()->topLevelItem(0)->child(0)->text(0), "Radio Information");
    // Switching back to id 0 brings back the English menu and tree texts.
    EXPECT_EQ(main->tree()->topLevelItem(0)->child(1)->child(0)->text(0), "No. -  1");
}

TEST_F(LanguageChange, SameLanguageConfirmedChangesNothing) {
    Start();
    // Confirming the current language again leaves the same channel window object, so nothing was
    // rebuilt.
    FakeChild* grid = Child(ChildKind::ChsInfo);
    ChooseLanguage(*main, 0);
    EXPECT_EQ(state->all.LanguageId, 0);
    EXPECT_EQ(Child(ChildKind::ChsInfo), grid);
}

} // namespace
} // namespace kvtest
