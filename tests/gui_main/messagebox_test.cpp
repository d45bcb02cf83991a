/*
 * Exercises the real modal message window rather than a scripted answer. Each check first queues a
 * WhenModal callback, then calls ShowMessageBox, which blocks in the window's own event loop. The
 * callback reads the window's title, text, visible buttons, icon and focus, then clicks a button.
 * That click ends the loop, and the test compares the returned result with what the callback
 * captured. The last test sets the message hook instead, so ShowConfirmation's question is
 * recorded without any window.
 */
#include "support.h"

#include "common/messagebox.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kvtest {
namespace {

class MessageWindow : public ::testing::Test {
  protected:
    AppState state; // no hooks: the real window is shown
};

// Looks a button up by object name; Qt's findChild gives nullptr when no child has that name.
QPushButton* Button(QWidget* box, const char* name) {
    return box->findChild<QPushButton*>(name);
}

// One scripted run: the kind passed in, the button clicked, and what the window must show and
// return for it.
struct KindCase {
    int kind;
    const char* press; // button to click
    int result;
    std::vector<QString> shown; // texts of the visible buttons, left to right
    const char* icon;
    const char* focused; // button with the input focus when the window opens
};

TEST_F(MessageWindow, KindsShowTheirButtonsAndReturnTheirResults) {
    // The last row passes a kind with no named constant and expects exactly the single-button
    // window of kMsgOk.
    const KindCase cases[] = {
        {kMsgOk, "cxButton1", kResultOk, {"Ok"}, "Icon2", "cxButton1"},
        {kMsgYesNo, "cxButton2", kResultYes, {"Yes", "No"}, "Icon1", "cxButton2"},
        {kMsgYesNo, "cxButton1", kResultNo, {"Yes", "No"}, "Icon1", "cxButton2"},
        {kMsgRetryCancel, "cxButton2", kResultRetry, {"Retry", "Cancel"}, "Icon1", "cxButton2"},
        {kMsgRetryCancel, "cxButton1", kResultCancel, {"Retry", "Cancel"}, "Icon1", "cxButton2"},
        {22, "cxButton1", kResultOk, {"Ok"}, "Icon2", "cxButton1"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.press);
        std::vector<QString> shown;
        QString title, message, icon, focused;
        // Queued before the blocking call, because the callback can only run from inside the
        // window's own event loop.
        WhenModal([&](QWidget* box) {
            title = box->windowTitle();
            message = box->findChild<QLabel*>("clMessage")->text();
            EXPECT_EQ(box->objectName(), "fMessageBox");
            // No row in the table uses the third button, so it must stay hidden for every kind.
            EXPECT_FALSE(Button(box, "cxButton3")->isVisible());
            // Scanning 3, 2, 1 yields left-to-right order, so for Yes/No the button named
            // cxButton2 holds "Yes".
            for (const char* name : {"cxButton3", "cxButton2", "cxButton1"})
                if (Button(box, name)->isVisible()) shown.push_back(Button(box, name)->text());
            for (const char* name : {"Icon1", "Icon2"})
                if (box->findChild<QLabel*>(name)->isVisible()) icon = name;
            EXPECT_GE(box->width(), 281);
            if (QWidget* f = box->focusWidget()) focused = f->objectName();
            // The click closes the window, which lets ShowMessageBox return with this button's
            // result.
            Button(box, c.press)->click();
        });
        const int result = ShowMessageBox(state, "Caption", "The text", c.kind);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(focused, c.focused);
        EXPECT_EQ(title, "Caption");
        EXPECT_EQ(message, "The text");
    }
}

// Escape must not close the window, and a 200-character text must make it wider than its minimum
// width of 281.
TEST_F(MessageWindow, EscapeDoesNotLeaveAndALongTextWidensTheWindow) {
    const QString longText(200, 'W');
    int width = 0;
    WhenModal([&](QWidget* box) {
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(box->isVisible());
        width = box->width();
        Button(box, "cxButton1")->click();
    });
    // Only the scripted click on cxButton1 ends the window, and with Yes/No that button means No.
    EXPECT_EQ(ShowMessageBox(state, "C", longText, kMsgYesNo), kResultNo);
    EXPECT_GT(width, 281 + 68);
}

TEST_F(MessageWindow, ConfirmationUsesTheMessageTextAndHooksAnswer) {
    std::vector<Question> asked;
    state.lang.ComError = "translated error";
    state.hooks.message = [&](const QString& caption, const QString& text, int kind) {
        asked.push_back({caption, text, kind});
        return 1;
    };
    // The key names a field of state.lang, and the hook receives that field's translated text.
    ShowConfirmation(state, "ComError");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Confirmation");
    EXPECT_EQ(asked[0].text, "translated error");
    EXPECT_EQ(asked[0].kind, kMsgOk);
}

} // namespace
} // namespace kvtest
