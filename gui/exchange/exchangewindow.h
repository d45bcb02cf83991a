// What the reading, writing and password-change windows share: a modal window that owns the
// serial port for as long as it is shown and presents one exchange engine running over it. The
// window opens the port when it is first shown (closing itself shortly after a port that cannot be
// opened), runs the engine when the user asks, shows its progress and its closing message, and
// cancels it when the user leaves. The protocol itself is the engine's.
#pragma once

#include "common/appstate.h"
#include "protocol/engine.h"

#include <QDialog>
#include <QString>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kv::io {
class EngineLink;
}

namespace kv::gui {

// A one-shot pause of a window on the clock of its link, the clock its exchanges run on: start()
// (re)starts it, stop() voids a pause under way.
class LinkTimer {
  public:
    LinkTimer(QObject* owner, int ms, std::function<void()> step)
        : owner_(owner), ms_(ms), step_(std::move(step)) {}
    void start(io::EngineLink& link);
    void stop() { ++generation_; }

  private:
    QObject* owner_;
    int ms_;
    std::function<void()> step_;
    unsigned generation_ = 0;
};

class TfExchangeWindow : public QDialog {
    Q_OBJECT
  public:
    ~TfExchangeWindow() override;

    // The link that runs the window's exchanges (tests watch its signals).
    io::EngineLink& link() { return *link_; }

  protected:
    TfExchangeWindow(AppState& state, QWidget* parent, const char* name, const QString& caption);

    // The first showing: translate, fill the controls, open the port (OpenPort).
    virtual void FormShow() = 0;
    // The exchange ended: outcome, the message key to show (empty: none), and whether the window
    // closes now.
    virtual void ExchangeFinished(protocol::Outcome outcome, const QString& key, bool closeWindow) = 0;
    // The text of an engine's message key; windows with texts of their own add theirs.
    virtual QString MessageText(const QString& key) const;

    // Opens the port of PortName (the simulated radio's link for the simulation). A port that
    // cannot be opened is reported and the window closes after the exit delay.
    void OpenPort();
    // Runs `engine` over the port (opening it first when it is not open).
    void RunEngine(protocol::Engine& engine);
    bool IsRunning() const;
    // Shows the message of a key with the Confirmation caption.
    void ShowKey(const QString& key);
    // Closes the window after the exit delay.
    void CloseSoon();
    // Adds the line that tells the user how to begin (cable, radio on, Ok) to `column`.
    void AddInstruction(QBoxLayout* column);
    // Adds the Ok and Cancel buttons to `row` (Cancel leaves the window); returns Ok.
    QPushButton* AddOkCancel(QHBoxLayout* row);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    AppState& state_;
    io::EngineLink* link_;
    QProgressBar* pBar_ = nullptr;

  public slots:
    // Cancel, Escape and the frame's close button: the exchange in progress is cancelled (nothing
    // more is sent), the port closed and the window closed.
    void reject() override;

  private:
    void PortFailed(const QString& reason);
    void Finished(protocol::Outcome outcome, const QString& key, bool closeWindow);
    // The link asks for the password: the password dialog, its answer back to the link.
    void AskPassword();

    LinkTimer exitTimer_; // the closing after the exit delay
    QString portPath_;
    bool shown_ = false;
    bool closing_ = false;
};

// A password edit: '*' echo, at most 10 characters, and only the digits (and `extra` characters),
// Backspace and Enter get through from the keyboard; everything else typed is discarded.
QLineEdit* MakePasswordEdit(QWidget* parent, const char* name, const QString& extra = QString());

} // namespace kv::gui
