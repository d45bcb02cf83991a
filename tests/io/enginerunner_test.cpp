// The serial driver runs scripted engines over a real pseudo-terminal with a scripted radio behind it.
#include "enginerunner.h"
#include "ptylink.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using kv::io::EngineRunner;
using kv::io::PtyLink;
using kv::protocol::Action;
using kv::protocol::Actions;
using kv::protocol::Bytes;
using kv::protocol::Outcome;
namespace act = kv::protocol::act;

Bytes B(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
std::string S(std::span<const std::uint8_t> b) {
    return std::string(b.begin(), b.end());
}

// The radio's end: answers each piece with what `answer` returns, and keeps what it received.
class Radio {
  public:
    using Answer = std::function<Bytes(const std::string& received)>;
    // The handler runs on thread_ and appends each piece to received_ under mutex_, then answers
    // with answer_'s bytes paired with 0. The thread starts only after answer_ is set, so the
    // handler never sees an empty answer_. The same path is given to the runner, which opens the
    // pseudo-terminal there.
    Radio(const std::string& path, Answer answer)
        : link_(std::make_unique<PtyLink>(path, 0,
                                          [this](std::span<const std::uint8_t> in) {
                                              std::lock_guard lock(mutex_);
                                              received_ += S(in);
                                              return std::vector<PtyLink::Answer>{{answer_(S(in)), 0}};
                                          })),
          answer_(std::move(answer)) {
        thread_ = std::thread([this] { link_->serve(); });
    }
    // Unplugging here means a test that never calls Unplug still joins the serving thread before
    // the members it uses are destroyed.
    ~Radio() { Unplug(); }
    // Ends the line: the pseudo-terminal goes away as an unplugged cable does.
    void Unplug() {
        // link_ is null after a first Unplug, so a second call, such as the one from the
        // destructor, returns at once.
        if (!link_) return;
        // stop must come before join: serve() on thread_ has to return, or join would block.
        link_->stop();
        thread_.join();
        link_.reset();
    }
    // Returns a copy taken under the lock, because the serving thread may be appending at the same
    // moment.
    std::string Received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

  private:
    std::unique_ptr<PtyLink> link_;
    Answer answer_;
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

// An engine whose answers the test writes; it logs every event it is given.
class ScriptEngine : public kv::protocol::Engine {
  public:
    // Each hook defaults to no actions, so a test sets only the hooks its script needs.
    std::function<Actions()> onStart = [] { return Actions{}; };
    std::function<Actions(const std::string&)> onData = [](const std::string&) { return Actions{}; };
    std::function<Actions(int)> onTimerFn = [](int) { return Actions{}; };
    std::function<Actions()> onLine = [] { return Actions{}; };
    std::vector<std::string> log;

    // start is not logged, so an engine that only ran start still has an empty log.
    Actions start() override { return Track(onStart()); }
    Actions onBytes(std::span<const std::uint8_t> bytes) override {
        log.push_back("bytes " + S(bytes));
        return Track(onData(S(bytes)));
    }
    Actions onTimer(int timer) override {
        log.push_back("timer " + std::to_string(timer));
        return Track(onTimerFn(timer));
    }
    Actions onLineError() override {
        log.push_back("line error");
        return Track(onLine());
    }
    Actions cancel() override {
        log.push_back("cancel");
        // Cancel always finishes as Cancelled with an empty key, which also marks the engine over
        // through Track.
        return Track({act::Finished(Outcome::Cancelled, "", true)});
    }
    bool finished() const override { return over_; }

  private:
    // Scans every returned action; once any is Finished, over_ stays true for the rest of the
    // engine's life, and finished() reports it.
    Actions Track(Actions a) {
        for (const auto& x : a)
            if (x.kind == kv::protocol::ActionKind::Finished) over_ = true;
        return a;
    }
    bool over_ = false;
};

// The last report of the finished signal; done stays false until it fires, and outcome starts as
// Failed.
struct Ending {
    bool done = false;
    Outcome outcome = Outcome::Failed;
    QString key;
};

class Runner : public ::testing::Test {
  protected:
    void SetUp() override {
        // The directory is named by process id and test name, so separate runs and consecutive
        // tests never share a pseudo-terminal path.
        dir_ = fs::temp_directory_path() / ("kv5208-io-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // Records the ending and whether the port was still open at the moment finished was
        // emitted; the third argument is ignored.
        QObject::connect(&runner_, &EngineRunner::finished, [this](Outcome o, const QString& key, bool) {
            ending_ = {true, o, key};
            portOpenAtEnd_ = runner_.isPortOpen();
        });
        QObject::connect(&runner_, &EngineRunner::progress, [this](int pos, int max) {
            progress_.push_back({pos, max});
        });
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The Radio makes its pseudo-terminal at this path and the runner opens it there; with no
    // Radio the path does not exist.
    QString Port() const { return QString::fromStdString((dir_ / "radio").string()); }

    // Runs the event loop until the exchange ends; a guard ends a hanging exchange (it then fails).
    Ending Run(kv::protocol::Engine& engine, const QString& port) {
        // Clearing first keeps an earlier exchange's ending from making Wait return at once.
        ending_ = {};
        runner_.run(port, engine);
        return Wait();
    }
    // If finished already fired, even inside run, the loop is skipped; otherwise it quits on
    // finished or after 10000 ms, whichever comes first.
    Ending Wait() {
        QEventLoop loop;
        auto c = QObject::connect(&runner_, &EngineRunner::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        if (!ending_.done) loop.exec();
        QObject::disconnect(c);
        // EXPECT rather than ASSERT, so on a hang the test goes on with the default Ending, whose
        // outcome is Failed.
        EXPECT_TRUE(ending_.done) << "the exchange did not end";
        return ending_;
    }
    // Lets the event loop run for `ms`.
    static void Spin(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    fs::path dir_;
    EngineRunner runner_;
    Ending ending_;
    bool portOpenAtEnd_ = true;
    std::vector<std::pair<int, int>> progress_;
};

// A request/reply exchange: replies are gathered over any split, the end command follows.
void Script(ScriptEngine& e, const std::string& request, std::size_t replyLength) {
    // The shared string gathers bytes across onData calls; the lambdas copy the pointer, so it
    // outlives Script's frame.
    auto got = std::make_shared<std::string>();
    e.onStart = [=] {
        return Actions{act::Purge(), act::Wait(20), act::Send(B(request), static_cast<int>(replyLength)),
                       act::StartTimer(kv::protocol::kReplyTimer, 1500)};
    };
    e.onData = [=](const std::string& in) {
        *got += in;
        // Replies may come split: "o" then "k" gives size 1 < 2 and no actions, and the second
        // call completes "ok".
        if (got->size() < replyLength) return Actions{};
        // The reply timer is stopped first so it cannot fire afterwards; then comes one progress
        // step, a 30 ms pause, the end command "E" and a finish that is Success only for exactly
        // "ok".
        return Actions{act::StopTimer(kv::protocol::kReplyTimer), act::Progress(1, 1), act::Wait(30),
                       act::Send(B("E"), 0),
                       act::Finished(*got == "ok" ? Outcome::Success : Outcome::Failed, "ReadOk", true)};
    };
    // Only the reply timer is ever started, so any expiry means the radio stayed silent.
    e.onTimerFn = [](int) { return Actions{act::Finished(Outcome::Failed, "ComError", true)}; };
}

TEST_F(Runner, CarriesAnExchangeToItsEndAndClosesThePort) {
    Radio radio(Port().toStdString(), [](const std::string& in) { return in == "hi" ? B("ok") : Bytes{}; });
    ScriptEngine engine;
    Script(engine, "hi", 2);
    Ending end = Run(engine, Port());
    EXPECT_EQ(end.outcome, Outcome::Success);
    EXPECT_EQ(end.key, "ReadOk");
    // The port must already be closed when finished is emitted, not later.
    EXPECT_FALSE(portOpenAtEnd_);
    EXPECT_EQ(progress_, (std::vector<std::pair<int, int>>{{1, 1}}));
    // The end command is on its way to the radio.
    for (int i = 0; i < 1000 && radio.Received() != "hiE"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The radio reads on its own thread, so the loop above polls up to 1000 times 5 ms before this
    // check.
    EXPECT_EQ(radio.Received(), "hiE");
}

// One Radio and one runner serve three engines in a row, so the port has to reopen after each
// close.
TEST_F(Runner, ServesOneExchangeAfterAnotherOnTheSameLine) {
    Radio radio(Port().toStdString(), [](const std::string& in) { return in == "hi" ? B("ok") : Bytes{}; });
    for (int round = 0; round < 3; ++round) {
        ScriptEngine engine;
        Script(engine, "hi", 2);
        EXPECT_EQ(Run(engine, Port()).outcome, Outcome::Success) << "round " << round;
    }
}

TEST_F(Runner, NextExchangeStartedWhenOneEndsRuns) {
    // A window that programs one radio after another starts the next writing from its end.
    Radio radio(Port().toStdString(), [](const std::string& in) { return in == "hi" ? B("ok") : Bytes{}; });
    ScriptEngine first, second;
    Script(first, "hi", 2);
    Script(second, "hi", 2);
    bool chained = false;
    // This runs inside the first exchange's finished signal. The chained flag stops a third start
    // when the second exchange's finished reaches this same connection.
    auto c = QObject::connect(&runner_, &EngineRunner::finished, [&] {
        if (chained) return;
        chained = true;
        runner_.run(Port(), second);
    });
    // Run returns when the first exchange ends; clearing ending_ makes Wait wait for the second.
    Run(first, Port());
    ending_ = {};
    Ending end = Wait();
    QObject::disconnect(c);
    EXPECT_EQ(end.outcome, Outcome::Success);
    // A single "bytes ok" shows nothing left over from the first exchange reached the second
    // engine.
    EXPECT_EQ(second.log, (std::vector<std::string>{"bytes ok"}));
}

TEST_F(Runner, CancelWhileOpeningEndsWithoutTouchingTheLine) {
    Radio radio(Port().toStdString(), [](const std::string&) { return B("ok"); });
    ScriptEngine engine;
    Script(engine, "hi", 2);
    // Cancel comes right after run, before the exchange could begin.
    ending_ = {};
    runner_.run(Port(), engine);
    runner_.cancel();
    Ending end = Wait();
    EXPECT_EQ(end.outcome, Outcome::Cancelled);
    // The pause gives any send that slipped through time to reach the radio, so an empty Received
    // means nothing was written.
    Spin(100);
    EXPECT_EQ(radio.Received(), "");
    EXPECT_FALSE(runner_.isPortOpen());
}

// With no answer, only the 1500 ms reply timer can end the exchange, and it must be the single
// event logged.
TEST_F(Runner, SilentRadioEndsByTheEnginesTimer) {
    Radio radio(Port().toStdString(), [](const std::string&) { return Bytes{}; });
    ScriptEngine engine;
    Script(engine, "hi", 2);
    Ending end = Run(engine, Port());
    EXPECT_EQ(end.outcome, Outcome::Failed);
    EXPECT_EQ(end.key, "ComError");
    EXPECT_EQ(engine.log, (std::vector<std::string>{"timer 1"}));
}

// No Radio is made, so the port path does not exist; an empty log shows no event reached the
// engine.
TEST_F(Runner, MissingPortFailsWithTheSystemsReason) {
    ScriptEngine engine;
    Script(engine, "hi", 2);
    Ending end = Run(engine, Port());
    EXPECT_EQ(end.outcome, Outcome::Failed);
    EXPECT_EQ(end.key, "PortError");
    EXPECT_FALSE(runner_.portFailureReason().isEmpty());
    EXPECT_TRUE(engine.log.empty()) << "the engine never started";
}

TEST_F(Runner, BytesArrivingDuringAWaitAreDeliveredAfterIt) {
    // The radio answers at once; the engine asked for a pause after its send, and a progress step
    // after the pause: the reply must reach it only after that step.
    Radio radio(Port().toStdString(), [](const std::string&) { return B("ok"); });
    bool progressed = false;
    // A second connection sets progressed on the first progress signal.
    QObject::connect(&runner_, &EngineRunner::progress, [&](int, int) { progressed = true; });
    bool progressedBeforeReply = false;
    ScriptEngine engine;
    engine.onStart = [] {
        return Actions{act::Send(B("hi"), 2), act::Wait(150), act::Progress(1, 2),
                       act::StartTimer(kv::protocol::kReplyTimer, 1500)};
    };
    // Records whether the progress step had already been emitted when the reply arrived.
    engine.onData = [&](const std::string&) {
        progressedBeforeReply = progressed;
        return Actions{act::Finished(Outcome::Success, "", true)};
    };
    Run(engine, Port());
    EXPECT_TRUE(progressedBeforeReply);
}

TEST_F(Runner, PurgeDiscardsWhatCameBeforeIt) {
    // "stale" arrives during the 150 ms wait; the purge must drop it, so only "fresh" reaches the
    // engine.
    Radio radio(Port().toStdString(),
                [](const std::string& in) { return in == "first" ? B("stale") : B("fresh"); });
    ScriptEngine engine;
    engine.onStart = [] {
        return Actions{act::Send(B("first"), 5), act::Wait(150), act::Purge(), act::Send(B("second"), 5),
                       act::StartTimer(kv::protocol::kReplyTimer, 1500)};
    };
    engine.onData = [](const std::string&) { return Actions{act::Finished(Outcome::Success, "", true)}; };
    Run(engine, Port());
    EXPECT_EQ(engine.log, (std::vector<std::string>{"bytes fresh"}));
}

TEST_F(Runner, StoppedTimerDoesNotFire) {
    Radio radio(Port().toStdString(), [](const std::string&) { return Bytes{}; });
    ScriptEngine engine;
    // Timer 5 (30 ms) expires inside the 100 ms wait and is stopped afterwards; timer 6 (50 ms)
    // then fires and finishes.
    engine.onStart = [] {
        return Actions{act::StartTimer(5, 30), act::Wait(100), act::StopTimer(5), act::StartTimer(6, 50)};
    };
    engine.onTimerFn = [](int) { return Actions{act::Finished(Outcome::Failed, "ComError", true)}; };
    Run(engine, Port());
    // Timer 5 expired during the wait, but was stopped before its expiry could be delivered.
    EXPECT_EQ(engine.log, (std::vector<std::string>{"timer 6"}));
}

TEST_F(Runner, CancelDuringAWaitSendsNothingMore) {
    Radio radio(Port().toStdString(), [](const std::string&) { return Bytes{}; });
    ScriptEngine engine;
    engine.onStart = [] { return Actions{act::Send(B("a"), 0), act::Wait(300), act::Send(B("b"), 0)}; };
    ending_ = {};
    runner_.run(Port(), engine);
    // The cancel lands halfway through the 300 ms wait, before "b" is due.
    QTimer::singleShot(150, &runner_, &EngineRunner::cancel);
    Ending end = Wait();
    EXPECT_EQ(end.outcome, Outcome::Cancelled);
    // 400 ms passes the point where "b" would have gone out.
    Spin(400);
    EXPECT_EQ(radio.Received(), "a");
    EXPECT_EQ(engine.log, (std::vector<std::string>{"cancel"}));
}

TEST_F(Runner, UnpluggedLineReachesTheEngineAsALineError) {
    // Held by pointer so the line can be unplugged mid-exchange, 300 ms after the start.
    auto radio = std::make_unique<Radio>(Port().toStdString(), [](const std::string&) { return Bytes{}; });
    ScriptEngine engine;
    engine.onStart = [] {
        return Actions{act::Send(B("hi"), 2), act::StartTimer(kv::protocol::kReplyTimer, 5000)};
    };
    // Restarting the reply timer with 0 makes it fire right away, so the exchange ends as
    // ComError.
    engine.onLine = [] { return Actions{act::StartTimer(kv::protocol::kReplyTimer, 0)}; };
    engine.onTimerFn = [](int) { return Actions{act::Finished(Outcome::Failed, "ComError", true)}; };
    ending_ = {};
    runner_.run(Port(), engine);
    QTimer::singleShot(300, [&] { radio->Unplug(); });
    Ending end = Wait();
    EXPECT_EQ(end.key, "ComError");
    ASSERT_FALSE(engine.log.empty());
    // A line error first in the log shows the unplug was reported before any timer expiry.
    EXPECT_EQ(engine.log.front(), "line error");
}

} // namespace
