// Shared pieces of the exchange window tests: a state record ready for an exchange with the
// simulated radio chosen as its port, messages answered and recorded, and helpers that drive modal
// windows from the event loop.
#pragma once

#include "common/appstate.h"
#include "common/messagebox.h"
#include "exchange/portchoice.h"
#include "exchange/simulation.h"
#include "protocol/engine_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kvtest {

// Runs `action` with the modal window named `name` as soon as it is the active modal window.
inline void WhenModal(const QString& name, std::function<void(QWidget*)> action) {
    auto* poll = new QTimer;
    poll->setInterval(10);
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

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

class ExchangeWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kv::gui::StopSimulatedRadio();
        kv::gui::SetSimulatedRadioLineRate(0);
        state_.all = ExchangeAll();
        state_.all.PortName = kv::gui::kSimulatedPortName;
        state_.hooks.message = [this](const QString&, const QString& text, int) {
            messages_.push_back(text);
            return kv::gui::kResultOk;
        };
    }
    void TearDown() override { kv::gui::StopSimulatedRadio(); }

    // The simulated radio the windows will talk to (started now if needed).
    kv::io::SimulatedRadio& Radio() { return kv::gui::SimulatedRadioFor(state_.all); }
    kv::RadioImage SimMemory() {
        return Radio().with([](kv::sim::SimRadio& r) { return r.memory(); });
    }
    int RadioFrames(kv::sim::FrameKind kind) {
        return Radio().with([kind](kv::sim::SimRadio& r) { return r.count(kind); });
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const QString& m : messages_)
            out.push_back(m.toStdString());
        return out;
    }

    kv::gui::AppState state_;
    std::vector<QString> messages_;
};

// Image bytes [from, to] of two images are equal.
inline bool SameBytes(const kv::RadioImage& a, const kv::RadioImage& b, int from, int to) {
    return std::equal(a.begin() + from, a.begin() + to + 1, b.begin() + from);
}

} // namespace kvtest
