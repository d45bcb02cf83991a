// A program folder of its own, start-up into it, and scripted answers for the modal questions.
#pragma once

#include "common/appstate.h"
#include "common/childwindow.h"
#include "common/messagebox.h"
#include "config/sysinfo.h"
#include "main/mainfrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

namespace kvtest {

using namespace kv::gui;

struct Question {
    QString caption, text;
    int kind;
};

// A child window standing in for an editor: counts its reloads and row refreshes.
class FakeChild : public TfChildWindow {
  public:
    FakeChild(AppState& state, MainServices& main, ChildKind kind) : TfChildWindow(state, main), kind_(kind) {
        resize(200, 120);
    }
    ChildKind kind() const override { return kind_; }
    void ReloadFromImage() override { ++reloads; }
    void RefreshChannel(int channel) override { refreshed.push_back(channel); }
    int reloads = 0;
    std::vector<int> refreshed;

  private:
    ChildKind kind_;
};

class ProgramFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("KV5208_HOME", dir.path().toUtf8());
        state = std::make_unique<AppState>();
        state->hooks.message = [this](const QString& caption, const QString& text, int kind) {
            asked.push_back({caption, text, kind});
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question: " << text.toStdString();
                return kv::gui::kResultNo;
            }
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        state->hooks.fileDialog = [this](bool save, const QString&, const QString& folder, const QString& filter) {
            dialogs.push_back(save);
            dialogFolders.push_back(folder);
            EXPECT_EQ(filter, "Data File(*.dat)");
            if (paths.empty()) return QString();
            const QString p = paths.front();
            paths.pop_front();
            return p;
        };
    }
    void TearDown() override {
        if (main) {
            // Leave without the exit question.
            state->hooks.message = [](const QString&, const QString&, int) { return kv::gui::kResultNo; };
            main.reset();
        }
        EXPECT_TRUE(answers.empty()) << "questions expected but not asked";
        qunsetenv("KV5208_HOME");
    }

    // Copies a language file of the build into the program folder.
    void CopyLanguage(const QString& name) {
        ASSERT_TRUE(QFile::copy(QString(KV_BIN_DIR) + "/" + name, dir.filePath(name))) << name.toStdString();
    }
    void WriteFile(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Start-up and the shown main window, with stand-in child windows when fakes is true.
    void Start(bool fakes = true) {
        kv::StartUp(state->all, state->lang);
        main = std::make_unique<TfMainFrm>(*state);
        if (fakes)
            main->setChildFactory([this](ChildKind kind) {
                auto child = std::make_unique<FakeChild>(*state, *main, kind);
                child->setObjectName(QString("fake%1").arg(static_cast<int>(kind)));
                return child;
            });
        main->show();
        QApplication::processEvents();
    }

    FakeChild* Child(ChildKind kind) { return dynamic_cast<FakeChild*>(main->childWindow(kind)); }

    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    std::unique_ptr<TfMainFrm> main;
    std::deque<int> answers;
    std::vector<Question> asked;
    std::deque<QString> paths;
    std::vector<bool> dialogs;
    QStringList dialogFolders; // the folder each file dialog started in
};

// Runs act on the modal window once it is shown (a dialog's own exec() waits for it).
inline void WhenModal(std::function<void(QWidget*)> act, int tries = 200) {
    QTimer::singleShot(tries == 200 ? 0 : 10, [act, tries] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            act(w);
            return;
        }
        if (tries > 0) WhenModal(act, tries - 1);
    });
}

} // namespace kvtest
