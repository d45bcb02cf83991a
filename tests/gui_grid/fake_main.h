// A main window stand-in that records what the windows ask of it, and a state record for tests.
#pragma once

#include "common/appstate.h"
#include "common/mainservices.h"
#include "support/fixtures.h"

#include <QString>

#include <vector>

namespace gridtest {

struct FakeMain : kv::gui::MainServices {
    std::vector<kv::gui::ChildKind> shown;
    std::vector<kv::gui::Refresh> refreshes;
    std::vector<kv::gui::ChannelFollow> syncs;
    int statusUpdates = 0;
    std::vector<kv::gui::Command> commands;

    void ShowChildWindow(kv::gui::ChildKind kind) override { shown.push_back(kind); }
    void RefreshChildren(kv::gui::Refresh what) override { refreshes.push_back(what); }
    void SyncChannelSelection(kv::gui::ChannelFollow follow) override { syncs.push_back(follow); }
    void UpdateStatus() override { ++statusUpdates; }
    void RunCommand(kv::gui::Command command) override { commands.push_back(command); }
    QWidget* mainWindow() override { return nullptr; }
};

struct Message {
    QString caption, text;
    int kind;
};

// A state record as the program has it after start-up (UHF model, band 400 - 480MHz, new image),
// whose message windows are answered with OK and recorded.
struct TestState {
    kv::gui::AppState state;
    std::vector<Message> messages;

    TestState() {
        state.all = kvtest::MakeAll();
        state.hooks.message = [this](const QString& caption, const QString& text, int kind) {
            messages.push_back({caption, text, kind});
            return 1;
        };
    }
};

} // namespace gridtest
