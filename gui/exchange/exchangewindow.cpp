/*
 * Implements the shared modal exchange window and two helpers: a digit-only password edit, and
 * LinkTimer, a one-shot pause scheduled through the link's later(). The window owns its EngineLink
 * as a Qt child. It turns the link's signals into progress bar updates, message boxes, the
 * password dialog and the concrete window's ExchangeFinished. The closing_ flag, set by reject,
 * makes later finished, port failure and password signals do nothing. OpenPort resolves the port
 * path, and RunEngine reuses it when it is already known.
 */
#include "exchange/exchangewindow.h"

#include "common/messagebox.h"
#include "enginelink.h"
#include "exchange/password.h"
#include "exchange/portchoice.h"
#include "exchange/radiolink.h"
#include "exchange/simulation.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>

#include <exception>

namespace kv::gui {

namespace {

constexpr int kPasswordLength = 10;

// Lets only digits (and the allowed extra characters), Backspace and Enter through from the
// keyboard; Tab and Escape keep moving the focus and leaving the window.
class PasswordEdit : public QLineEdit {
  public:
    PasswordEdit(QWidget* parent, QString extra) : QLineEdit(parent), extra_(std::move(extra)) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // The ignored Escape propagates to the dialog, which rejects it like Cancel.
        if (key == Qt::Key_Escape) {
            event->ignore();
            return;
        }
        const QString text = event->text();
        // The test uses the text the key produces, not its key code, so keypad digits pass as
        // well.
        const bool digit = text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
        const bool extra = text.size() == 1 && extra_.contains(text[0]);
        const bool allowed =
            key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter || digit || extra;
        // Refused keys are accepted so that they are consumed: neither inserted nor passed on to
        // the dialog. This includes arrows and Delete.
        if (!allowed) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

  private:
    QString extra_;
};

} // namespace

QLineEdit* MakePasswordEdit(QWidget* parent, const char* name, const QString& extra) {
    auto* edit = new PasswordEdit(parent, extra);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(kPasswordLength);
    // Pasted text obeys the same rule as typed text.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9%1]*").arg(QRegularExpression::escape(extra))), edit));
    return edit;
}

void LinkTimer::start(io::EngineLink& link) {
    // Each start takes a new generation number. When the pause ends, step_ runs only if no later
    // start or stop has changed the counter. For example, start (generation 1) followed by stop
    // (generation 2) means the pending callback sees 1 ≠ 2 and does nothing. A restart voids the
    // earlier pause in the same way.
    link.later(ms_, owner_, [this, generation = ++generation_] {
        if (generation == generation_) step_();
    });
}

TfExchangeWindow::TfExchangeWindow(AppState& state, QWidget* parent, const char* name, const QString& caption)
    : QDialog(parent), state_(state), link_(MakeRadioLink(state).release()),
      exitTimer_(this, protocol::kExitDelayMs, [this] { close(); }) {
    link_->setParent(this);
    setObjectName(name);
    setWindowTitle(caption);
    // A fixed frame with only the system menu's close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    connect(link_, &io::EngineLink::portFailed, this, &TfExchangeWindow::PortFailed);
    // Progress is dropped until a derived window creates pBar_.
    connect(link_, &io::EngineLink::progress, this, [this](int pos, int max) {
        if (!pBar_) return;
        pBar_->setMaximum(max);
        pBar_->setValue(pos);
    });
    connect(link_, &io::EngineLink::message, this, [this](const QString& key) { ShowKey(key); });
    connect(link_, &io::EngineLink::finished, this, &TfExchangeWindow::Finished);
    // The password dialog opens in a turn of the event loop of its own, not inside the link's
    // handling of the radio's reply.
    connect(link_, &io::EngineLink::passwordWanted, this, &TfExchangeWindow::AskPassword, Qt::QueuedConnection);
}

TfExchangeWindow::~TfExchangeWindow() = default;

QString TfExchangeWindow::MessageText(const QString& key) const {
    // A PortError that carries a failure reason gets the full cannot-open-port text. Every other
    // key is looked up in the language table.
    if (key == QLatin1String("PortError") && !link_->portFailureReason().isEmpty())
        return CannotOpenPortText(state_, Q(state_.all.PortName), link_->portFailureReason());
    return Q(state_.lang.Text(S(key)));
}

void TfExchangeWindow::ShowKey(const QString& key) {
    ShowMessageBox(state_, Q(state_.lang.Confirmation), MessageText(key), kMsgOk, this);
}

void TfExchangeWindow::CloseSoon() {
    exitTimer_.start(*link_);
}

void TfExchangeWindow::AddInstruction(QBoxLayout* column) {
    auto* how = new QLabel(Q(state_.lang.ConnectRadio), this);
    how->setObjectName("lHow");
    how->setWordWrap(true);
    column->addWidget(how);
}

QPushButton* TfExchangeWindow::AddOkCancel(QHBoxLayout* row) {
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName("btnCancel");
    cancel->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &TfExchangeWindow::reject);
    return ok;
}

bool TfExchangeWindow::IsRunning() const {
    return link_->isRunning();
}

void TfExchangeWindow::OpenPort() {
    QString error;
    // An empty path means the lookup failed, and error then holds the reason shown by PortFailed.
    portPath_ = ExchangePortPath(state_, &error);
    if (portPath_.isEmpty()) {
        PortFailed(error);
        return;
    }
    link_->openPort(portPath_);
}

void TfExchangeWindow::RunEngine(protocol::Engine& engine) {
    // The path is resolved only when no earlier OpenPort stored one. The link receives the path
    // and the engine together.
    if (portPath_.isEmpty()) {
        QString error;
        portPath_ = ExchangePortPath(state_, &error);
        if (portPath_.isEmpty()) {
            PortFailed(error);
            return;
        }
    }
    link_->run(portPath_, engine);
}

void TfExchangeWindow::PortFailed(const QString& reason) {
    // An exchange that was opening the port reports the failure through its end.
    if (link_->isRunning() || closing_) return;
    // The message is shown once, and the window then closes after the exit delay.
    ShowMessageBox(state_, Q(state_.lang.Confirmation),
                   CannotOpenPortText(state_, Q(state_.all.PortName), reason), kMsgOk, this);
    CloseSoon();
}

void TfExchangeWindow::Finished(protocol::Outcome outcome, const QString& key, bool closeWindow) {
    // After the user has left, the end of the cancelled exchange is dropped.
    if (closing_) return;
    ExchangeFinished(outcome, key, closeWindow);
}

void TfExchangeWindow::AskPassword() {
    // A question voided meanwhile (the window cancelled the exchange) is not asked any more.
    if (!link_->awaitingPassword() || closing_) return;
    // A dismissed dialog, an empty entry and a dialog that throws all answer the link with no
    // password.
    std::string entered;
    try {
        entered = RunPassWord(state_, this);
    } catch (const std::exception&) {
        entered.clear(); // a dialog that fails counts as dismissed
    }
    if (entered.empty())
        link_->answerPassword(std::nullopt);
    else
        link_->answerPassword(entered);
}

void TfExchangeWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs on the first showing only, so hiding and reshowing does not open the port
    // again.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TfExchangeWindow::reject() {
    // closing_ is set before the cancel and the port closing, so signals they cause are ignored.
    // Stopping the exit timer keeps a pending timed close() from arriving afterwards.
    closing_ = true;
    exitTimer_.stop();
    if (link_->isRunning()) link_->cancel();
    link_->closePort();
    QDialog::reject();
}

// The exit timer's close() also arrives here, so a timed closing cancels and closes the port the
// same way as Cancel.
void TfExchangeWindow::closeEvent(QCloseEvent* event) {
    // Closing the window is leaving it: as Cancel.
    event->accept();
    reject();
}

} // namespace kv::gui
