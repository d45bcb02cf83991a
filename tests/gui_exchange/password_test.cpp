// The password features against the simulated radio: the password dialog of a reading (asked by
// the link outside its handling of the line), the password panel of the writing window and the
// password change window.
#include "exchange_fixture.h"

#include "exchange/alterpwd.h"
#include "exchange/password.h"
#include "exchange/readradio.h"
#include "exchange/writeradio.h"
#include "protocol/handshake.h"
#include "protocol/read_engine.h"

#include <QCheckBox>
#include <QToolButton>

namespace {

using namespace kvtest;
using kv::sim::FrameKind;
using kv::sim::SimRadio;

class PasswordWindows : public ExchangeWindowTest {
  protected:
    void SetUp() override {
        ExchangeWindowTest::SetUp();
        state_.all.UniversalPassword = "31415926";
        SetRadioPassword("1234");
    }
    void SetRadioPassword(const std::string& password) {
        Radio().with([&](SimRadio& r) {
            kv::protocol::ScramblePassword(r.memory(), kv::kPasswordOffset, password,
                                           kv::protocol::SystemRandom());
        });
    }
    std::string RadioPassword() {
        const kv::RadioImage m = SimMemory();
        return kv::protocol::UnscramblePassword(m, kv::kPasswordOffset);
    }
};

TEST_F(PasswordWindows, RefusedPasswordIsAskedForAndTheReadingGoesOn) {
    state_.all.CurrentPassword = "999";
    bool asked = false;
    WhenModal("fPassWord", [&](QWidget* dialog) {
        asked = true;
        auto* edit = Child<QLineEdit>(dialog, "cxPass");
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        QTest::keyClicks(edit, "a1-b2 ");
        EXPECT_EQ(edit->text(), "12"); // only digits get through
        edit->clear();
        Click(dialog, "cxOk"); // an empty entry is refused; the dialog stays
        EXPECT_EQ(Messages(), std::vector<std::string>{"The password can not be empty"});
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        QTest::keyClicks(edit, "123456789012");
        EXPECT_EQ(edit->text(), "1234567890"); // at most 10
        edit->setText("1234");
        Click(dialog, "cxOk");
    });
    WhenModal("fReadRadio", [](QWidget* w) { Click(w, "btnOk"); });
    EXPECT_TRUE(kv::gui::RunReadRadio(state_, nullptr));
    EXPECT_TRUE(asked);
    EXPECT_EQ(Messages().back(), "Reading Completed.");
    EXPECT_EQ(state_.all.CurrentPassword, "1234");
    EXPECT_EQ(RadioFrames(FrameKind::Hello), 4); // the exchange began anew after the dialog
}

TEST_F(PasswordWindows, TheDialogOpensAfterTheLinksTurnAndTheExchangeWaitsForIt) {
    state_.all.CurrentPassword = "999";
    kv::gui::TfReadRadio window(state_);
    window.show();
    int dialogsShown = 0;
    int dialogsWhenAsked = -1; // dialogs shown by the time the link's question has been handled
    QObject::connect(&window.link(), &kv::io::EngineLink::passwordWanted, [&] { dialogsWhenAsked = dialogsShown; });
    WhenModal("fPassWord", [&](QWidget* dialog) {
        ++dialogsShown;
        EXPECT_TRUE(window.link().awaitingPassword());
        // Every pause and timer of the virtual clock passes while the dialog is open: nothing is
        // sent and the dialog stays.
        const std::size_t sent = Link().sent().size();
        EXPECT_TRUE(WaitFor([&] { return Link().idle(); }));
        EXPECT_EQ(Link().sent().size(), sent);
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        Child<QLineEdit>(dialog, "cxPass")->setText("1234");
        Click(dialog, "cxOk");
    });
    Click(&window, "btnOk");
    ASSERT_TRUE(WaitFor([&] { return !messages_.empty(); }));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Reading Completed."});
    // The question was handed over before the dialog opened: the dialog is not shown inside it.
    EXPECT_EQ(dialogsWhenAsked, 0);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(window.ReadDone());
    EXPECT_FALSE(window.link().awaitingPassword());
}

TEST_F(PasswordWindows, ALinkWithNoOneToAskCountsTheQuestionAsDismissed) {
    state_.all.CurrentPassword = "999";
    kv::protocol::ReadEngine engine(state_.all);
    SimLink link(*radio_);
    std::optional<kv::protocol::Outcome> outcome;
    QObject::connect(&link, &kv::io::EngineLink::finished,
                     [&](kv::protocol::Outcome o, const QString&, bool) { outcome = o; });
    link.run(QStringLiteral("sim"), engine);
    ASSERT_TRUE(WaitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, kv::protocol::Outcome::Cancelled);
    EXPECT_EQ(RadioFrames(FrameKind::Hello), 2);
    EXPECT_EQ(RadioFrames(FrameKind::End), 0);
    EXPECT_EQ(state_.all.CurrentPassword, "999");
}

// An engine that sends a hello and asks for the password in the same answer, then ends at the
// expiry of a timer the answer starts; it logs what it is given.
class AskingEngine : public kv::protocol::Engine {
  public:
    std::vector<std::string> log;

    kv::protocol::Actions start() override {
        return {kv::protocol::act::Send(Hello('c', 'R'), 1), kv::protocol::act::AskPassword()};
    }
    kv::protocol::Actions onBytes(std::span<const std::uint8_t>) override {
        log.push_back("bytes");
        return {};
    }
    kv::protocol::Actions onTimer(int) override {
        log.push_back("timer");
        done_ = true;
        return {kv::protocol::act::Finished(kv::protocol::Outcome::Success, "", false)};
    }
    kv::protocol::Actions onLineError() override { return {}; }
    kv::protocol::Actions cancel() override {
        done_ = true;
        return {kv::protocol::act::Finished(kv::protocol::Outcome::Cancelled, "", true)};
    }
    bool finished() const override { return done_; }
    kv::protocol::Actions onPassword(std::optional<std::string> typed) override {
        log.push_back("password " + typed.value_or("-"));
        return {kv::protocol::act::StartTimer(kv::protocol::kFirstOwnTimer, 10)};
    }

  private:
    bool done_ = false;
};

TEST_F(PasswordWindows, TheLinkHoldsTheRadiosReplyUntilThePasswordIsAnswered) {
    AskingEngine engine;
    SimLink link(*radio_);
    bool asked = false;
    bool over = false;
    QObject::connect(&link, &kv::io::EngineLink::passwordWanted, &link, [&] { asked = true; }, Qt::QueuedConnection);
    QObject::connect(&link, &kv::io::EngineLink::finished, [&] { over = true; });
    link.run(QStringLiteral("sim"), engine);
    ASSERT_TRUE(WaitFor([&] { return asked; }));
    // The hello's reply has come in meanwhile; the engine has been given nothing.
    ASSERT_TRUE(WaitFor([&] { return link.idle(); }));
    EXPECT_EQ(RadioFrames(FrameKind::Hello), 1);
    EXPECT_TRUE(engine.log.empty());
    EXPECT_TRUE(link.awaitingPassword());
    link.answerPassword("1234");
    ASSERT_TRUE(WaitFor([&] { return over; }));
    // The answer first (its actions before the held reply), then the reply, then the timer.
    EXPECT_EQ(engine.log, (std::vector<std::string>{"password 1234", "bytes", "timer"}));
    link.answerPassword("5678"); // no question open: ignored
    EXPECT_EQ(engine.log.size(), 3u);
}

TEST_F(PasswordWindows, CancelledPasswordDialogEndsTheReadingSilently) {
    state_.all.CurrentPassword = "999";
    const kv::RadioImage before = state_.all.Image;
    WhenModal("fPassWord", [](QWidget* dialog) { Click(dialog, "cxClose"); });
    WhenModal("fReadRadio", [](QWidget* w) { Click(w, "btnOk"); });
    EXPECT_FALSE(kv::gui::RunReadRadio(state_, nullptr));
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(state_.all.Image, before);
    EXPECT_EQ(RadioFrames(FrameKind::End), 0);
}

TEST_F(PasswordWindows, PasswordAcceptedThroughTheDialogServesTheNextWriting) {
    state_.all.CurrentPassword = "999";
    // Every password dialog is answered: the first with the right password, a later one cancelled.
    int asked = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != "fPassWord") return;
        if (++asked == 1) {
            Child<QLineEdit>(dialog, "cxPass")->setText("1234");
            Click(dialog, "cxOk");
        } else {
            Click(dialog, "cxClose");
        }
    });
    answer.start();
    kv::gui::TfWriteRadio window(state_);
    window.show();
    auto* ok = Child<QPushButton>(&window, "btnOk");
    ok->click();
    ASSERT_TRUE(WaitFor([&] { return messages_.size() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return ok->isEnabled(); }));
    ok->click(); // the next radio, with the same password
    ASSERT_TRUE(WaitFor([&] { return messages_.size() == 2 || window.isHidden(); }));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Writing Completed.", "Writing Completed."}));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(RadioFrames(FrameKind::Hello), 6); // the first writing began anew after the dialog
    window.reject();
}

TEST_F(PasswordWindows, WritingPanelSetsANewRadioPassword) {
    kv::gui::TfWriteRadio window(state_);
    window.show();
    auto* down = Child(&window, "cxPwdDw");
    ASSERT_FALSE(down->isHidden()); // offered with a universal password
    EXPECT_TRUE(Child(&window, "xpPass")->isHidden());
    EXPECT_FALSE(Child(&window, "cxNew")->isEnabled());
    Click(&window, "cxPwdDw");
    EXPECT_FALSE(Child(&window, "xpPass")->isHidden());
    EXPECT_TRUE(Child(&window, "cxPwdDw")->isHidden());
    EXPECT_FALSE(Child(&window, "cxPwdUp")->isHidden());
    EXPECT_TRUE(Child<QCheckBox>(&window, "cxUpd")->isChecked());
    ASSERT_TRUE(Child(&window, "cxNew")->isEnabled());

    Child<QLineEdit>(&window, "cxPass")->setText("1234");
    Child<QLineEdit>(&window, "cxNew")->setText("8642");
    Click(&window, "btnOk");
    ASSERT_TRUE(WaitFor([&] { return messages_.size() == 1; }));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Writing Completed."});
    EXPECT_EQ(RadioPassword(), "8642");
    EXPECT_EQ(state_.all.CurrentPassword, "8642");

    // Closing the panel takes the update back.
    ASSERT_TRUE(WaitFor([&] { return Child(&window, "btnOk")->isEnabled(); }));
    Click(&window, "cxPwdUp");
    EXPECT_TRUE(Child(&window, "xpPass")->isHidden());
    EXPECT_FALSE(Child<QCheckBox>(&window, "cxUpd")->isChecked());
    EXPECT_FALSE(Child(&window, "cxNew")->isEnabled());
    window.reject();
}

TEST_F(PasswordWindows, WrongPasswordInTheOpenPanelIsRefusedWithoutTheDialog) {
    WhenModal("fWriteRadio", [](QWidget* w) {
        Click(w, "cxPwdDw");
        Child<QLineEdit>(w, "cxPass")->setText("5555");
        Child<QLineEdit>(w, "cxNew")->setText("1");
        Click(w, "btnOk");
    });
    kv::gui::RunWriteRadio(state_, nullptr); // closes after the refusal
    EXPECT_EQ(Messages(), std::vector<std::string>{"Pass Word Wrong."});
    EXPECT_EQ(RadioPassword(), "1234");
    EXPECT_EQ(RadioFrames(FrameKind::BlockWrite), 0);
}

TEST_F(PasswordWindows, PasswordChangeWindowStaysReadyAfterEveryEnding) {
    kv::gui::TfAlterPwd window(state_);
    window.show();
    auto* write = Child<QPushButton>(&window, "cxWrite");
    auto set = [&](const char* old, const char* fresh, const char* again) {
        Child<QLineEdit>(&window, "cxPwd_1")->setText(old);
        Child<QLineEdit>(&window, "cxPwd_2")->setText(fresh);
        Child<QLineEdit>(&window, "cxPwd_3")->setText(again);
    };
    auto attempt = [&](std::size_t messages) {
        write->click();
        EXPECT_TRUE(WaitFor([&] { return messages_.size() == messages; }));
        EXPECT_TRUE(WaitFor([&] { return write->isEnabled() && Child(&window, "cxPwdSv")->isEnabled(); }));
        EXPECT_TRUE(window.isVisible());
    };

    // Differing new passwords: only the message, nothing on the line; the window is ready at once
    // with the focus on the new password.
    set("1234", "5678", "5679");
    write->click();
    ASSERT_TRUE(WaitFor([&] { return messages_.size() == 1; }));
    EXPECT_EQ(messages_.back(), "The new password is not one to.");
    EXPECT_TRUE(write->isEnabled());
    EXPECT_TRUE(Child(&window, "cxPwdSv")->isEnabled());
    EXPECT_EQ(window.focusWidget(), Child(&window, "cxPwd_2"));
    EXPECT_EQ(RadioFrames(FrameKind::Hello), 0);

    // A wrong old password changes nothing.
    set("4321", "5678", "5678");
    attempt(2);
    EXPECT_EQ(messages_.back(), "Pass Word Wrong.");
    EXPECT_EQ(RadioPassword(), "1234");

    // The right one: the radio and the image hold the new password record.
    const std::string currentBefore = state_.all.CurrentPassword;
    set("1234", "5678", "5678");
    attempt(3);
    EXPECT_EQ(messages_.back(), "Password modification success!");
    EXPECT_EQ(RadioPassword(), "5678");
    EXPECT_EQ(kv::protocol::UnscramblePassword(state_.all.Image, kv::kPasswordOffset), "5678");
    EXPECT_EQ(state_.all.CurrentPassword, currentBefore);

    Click(&window, "cxClose");
    EXPECT_TRUE(window.isHidden());
}

} // namespace
