// Shared pieces of the exchange window tests: a state record ready for an exchange with the
// simulated radio chosen as its port, messages answered and recorded, and helpers that drive modal
// windows from the event loop. The windows reach the simulated radio through a link in virtual
// time; a few cases take the real serial path to the radio's pseudo-terminal instead.
#pragma once

#include "common/appstate.h"
#include "common/messagebox.h"
#include "exchange/portchoice.h"
#include "exchange/simulation.h"
#include "protocol/engine_support.h"
#include "support/simlink.h"
#include "support/wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace kvtest {

// Runs `action` with the modal window named `name` as soon as it is the active modal window.
inline void WhenModal(const QString& name, std::function<void(QWidget*)> action) {
    auto* poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, [poll, name, action = std::move(action)] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != name) return;
        poll->stop();
        poll->deleteLater();
        action(w);
    });
    poll->start();
}

template <typename T = QWidget> T* Child(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << "no " << name << " in " << window->objectName().toStdString();
    return child;
}

inline void Click(QWidget* window, const char* button) {
    if (auto* b = Child<QAbstractButton>(window, button)) b->click();
}

// The simulated radio behind the windows' link, held while `f` runs with it.
class RadioAccess {
  public:
    RadioAccess(kv::sim::SimRadio* radio, kv::io::SimulatedRadio* pty) : radio_(radio), pty_(pty) {}
    template <typename F> decltype(auto) with(F&& f) {
        if (pty_) return pty_->with(std::forward<F>(f));
        return f(*radio_);
    }

  private:
    kv::sim::SimRadio* radio_;
    kv::io::SimulatedRadio* pty_;
};

class ExchangeWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kv::gui::StopSimulatedRadio();
        kv::gui::SetSimulatedRadioLineRate(0);
        state_.all = ExchangeAll();
        state_.all.PortName = kv::gui::kSimulatedPortName;
        // The cases look at the writing itself; the verify after writing is switched on where it is
        // the subject.
        state_.all.VerifyAfterWriting = 0;
        state_.hooks.message = [this](const QString&, const QString& text, int) {
            messages_.push_back(text);
            return kv::gui::kResultOk;
        };
        // A radio of the model the user works with, holding a new image of it, as the program's
        // simulated radio starts.
        kv::TALL fresh = state_.all;
        kv::NewImage(fresh, false);
        radio_ = std::make_unique<kv::sim::SimRadio>(fresh.Image);
        radio_->setIdent(fresh.ModelIdent);
        state_.hooks.link = [this] {
            auto link = std::make_unique<SimLink>(*radio_);
            link_ = link.get();
            return std::unique_ptr<kv::io::EngineLink>(std::move(link));
        };
    }
    void TearDown() override {
        kv::gui::StopSimulatedRadio();
        qunsetenv("KV5208_PACE_PERCENT");
    }

    // From now on the windows open the real serial port: the program's simulated radio on its
    // pseudo-terminal (or whatever PortName names).
    // The simulated radio answers at once: the serial path runs at a tenth of the radio's pauses,
    // which changes no byte that crosses the line.
    void UseSerialPort() {
        state_.hooks.link = nullptr;
        pty_ = true;
        qputenv("KV5208_PACE_PERCENT", "10");
    }

    // The simulated radio the windows will talk to (on the pseudo-terminal: started now if needed).
    RadioAccess Radio() {
        return pty_ ? RadioAccess(nullptr, &kv::gui::SimulatedRadioFor(state_.all))
                    : RadioAccess(radio_.get(), nullptr);
    }
    kv::RadioImage SimMemory() {
        return Radio().with([](kv::sim::SimRadio& r) { return r.memory(); });
    }
    int RadioFrames(kv::sim::FrameKind kind) {
        return Radio().with([kind](kv::sim::SimRadio& r) { return r.count(kind); });
    }
    // The link of the last window made (virtual time only).
    SimLink& Link() { return *link_; }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const QString& m : messages_)
            out.push_back(m.toStdString());
        return out;
    }

    kv::gui::AppState state_;
    std::vector<QString> messages_;
    std::unique_ptr<kv::sim::SimRadio> radio_;
    QPointer<SimLink> link_;
    bool pty_ = false;
};

// Image bytes [from, to] of two images are equal.
inline bool SameBytes(const kv::RadioImage& a, const kv::RadioImage& b, int from, int to) {
    return std::equal(a.begin() + from, a.begin() + to + 1, b.begin() + from);
}

} // namespace kvtest
