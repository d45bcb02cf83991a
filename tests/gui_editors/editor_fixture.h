// What the editor tests share: a state record as the program has it after start-up, a main
// window stand-in that records what the editors ask of it, and helpers to find and drive controls.
#pragma once

#include "common/appstate.h"
#include "common/mainservices.h"
#include "support/fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

// Records every call an editor makes to the main window.
class FakeMain : public kv::gui::MainServices {
  public:
    void ShowChildWindow(kv::gui::ChildKind kind) override { shown.push_back(kind); }
    void RefreshChildren(kv::gui::Refresh what) override { refreshes.push_back(what); }
    void SyncChannelSelection(kv::gui::ChannelFollow follow) override { syncs.push_back(follow); }
    void UpdateStatus() override { ++statusUpdates; }
    void RunCommand(kv::gui::Command command) override { commands.push_back(command); }
    QWidget* mainWindow() override { return nullptr; }

    std::vector<kv::gui::ChildKind> shown;
    std::vector<kv::gui::Refresh> refreshes;
    std::vector<kv::gui::ChannelFollow> syncs;
    int statusUpdates = 0;
    std::vector<kv::gui::Command> commands;
};

// A state record with the UHF model, band 400-480 MHz and a new image; Modified clear. Messages are
// answered and recorded instead of shown.
struct EditorEnv {
    kv::gui::AppState state;
    FakeMain main;
    std::vector<std::pair<QString, QString>> messages; // caption, text

    EditorEnv() {
        state.all = MakeAll();
        state.all.Modified = 0;
        state.hooks.message = [this](const QString& caption, const QString& text, int) {
            messages.emplace_back(caption, text);
            return 1;
        };
    }
    kv::TALL& all() { return state.all; }
    std::uint8_t& setting(int n) { return state.all.Image[kv::kSettingsOffset + n]; }

    // Opens a window of type W over the current image (its first showing loads it).
    template <typename W> std::unique_ptr<W> Open() {
        auto w = std::make_unique<W>(state, main);
        w->show();
        return w;
    }
};

template <typename T> T* Child(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

inline QComboBox* List(QWidget* w, const char* name) {
    return Child<QComboBox>(w, name);
}
inline QCheckBox* Check(QWidget* w, const char* name) {
    return Child<QCheckBox>(w, name);
}
inline QLineEdit* Edit(QWidget* w, const char* name) {
    return Child<QLineEdit>(w, name);
}

// The item texts of a list.
inline std::vector<std::string> Items(const QComboBox* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->itemText(i).toStdString());
    return items;
}

// Selected text of a list, "" when nothing is selected.
inline std::string Shown(const QComboBox* list) {
    return list->currentIndex() < 0 ? std::string() : list->currentText().toStdString();
}

} // namespace kvtest
