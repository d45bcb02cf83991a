/*
 * Runs the password change window. Three digit edits (old, new, new again) feed a
 * PasswordChangeEngine, which the base exchange window runs over the serial port. Write disables
 * the inputs and starts the engine. When the engine finishes, the window shows its message and
 * then either closes after the exit delay or makes the inputs usable again. This happens at once
 * when the new passwords differed, and otherwise after the ready-again pause on the link's clock.
 * Two hidden labels supply the texts for the engine's two password message keys.
 */
#include "exchange/alterpwd.h"

#include "common/messagebox.h"
#include "enginelink.h"
#include "protocol/password_engine.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::gui {

namespace {

} // namespace

TfAlterPwd::TfAlterPwd(AppState& state, QWidget* parent)
    : TfExchangeWindow(state, parent, "fAlterPwd", QStringLiteral("Modify password")),
      engine_(std::make_unique<protocol::PasswordChangeEngine>(state.all)),
      yesTimer_(this, protocol::kPasswordReadyAgainMs, [this] { YesTimerTimer(); }) {
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(14, 14, 14, 12);
    cxPwdSv_ = new QGroupBox(this);
    cxPwdSv_->setObjectName("cxPwdSv");
    auto* grid = new QGridLayout(cxPwdSv_);
    const struct {
        const char* label;
        const char* text;
        const char* edit;
        QLineEdit** field;
    } rows[] = {
        {"clPwd00", "Old Password", "cxPwd_1", &cxPwd1_},
        {"clPwd01", "New Password", "cxPwd_2", &cxPwd2_},
        {"clPwd02", "Input again", "cxPwd_3", &cxPwd3_},
    };
    int r = 0;
    for (const auto& row : rows) {
        auto* label = new QLabel(QString::fromLatin1(row.text), cxPwdSv_);
        label->setObjectName(row.label);
        *row.field = MakePasswordEdit(cxPwdSv_, row.edit, QStringLiteral("."));
        (*row.field)->setMinimumWidth(160);
        label->setBuddy(*row.field);
        grid->addWidget(label, r, 0);
        grid->addWidget(*row.field, r, 1);
        ++r;
    }
    outer->addWidget(cxPwdSv_);

    // Texts of the window's own messages, and the radio's sales area (as the hint of lArea).
    L2s_ = AddHiddenText(this, "L2s", "The new password is not one to.");
    L3s_ = AddHiddenText(this, "L3s", "Password modification success!");
    lArea_ = AddHiddenText(this, "lArea", "Sales area:");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cxWrite_ = new QPushButton(QStringLiteral("&Write"), this);
    cxWrite_->setObjectName("cxWrite");
    cxWrite_->setDefault(true);
    auto* cxClose = new QPushButton(QStringLiteral("&Cancel"), this);
    cxClose->setObjectName("cxClose");
    cxClose->setAutoDefault(false);
    buttons->addWidget(cxWrite_);
    buttons->addWidget(cxClose);
    outer->addLayout(buttons);

    connect(cxWrite_, &QPushButton::clicked, this, &TfAlterPwd::cxWriteClick);
    connect(cxClose, &QPushButton::clicked, this, &TfAlterPwd::reject);
}

TfAlterPwd::~TfAlterPwd() = default;

// The port is opened on the first showing, before anything is typed. A port that cannot be opened
// is reported, and the window closes after the exit delay.
void TfAlterPwd::FormShow() {
    ApplyLanguage(state_, this, false);
    cxPwd1_->setFocus();
    OpenPort();
}

QString TfAlterPwd::MessageText(const QString& key) const {
    if (key == QLatin1String(protocol::kPasswordsDifferKey)) return L2s_->text();
    if (key == QLatin1String(protocol::kPasswordChangedKey)) return L3s_->text();
    return TfExchangeWindow::MessageText(key);
}

void TfAlterPwd::cxWriteClick() {
    // A click during a running exchange is ignored. Otherwise any pending ready-again pause is
    // voided, so it cannot re-enable the inputs in the middle of the new exchange.
    if (IsRunning()) return;
    yesTimer_.stop();
    cxPwdSv_->setEnabled(false);
    cxWrite_->setEnabled(false);
    // The texts go to the engine in the order old, new, again. A mismatch of the last two comes
    // back as the kPasswordsDifferKey message.
    engine_->setTexts({S(cxPwd1_->text()), S(cxPwd2_->text()), S(cxPwd3_->text())});
    RunEngine(*engine_);
}

void TfAlterPwd::ExchangeFinished(protocol::Outcome, const QString& key, bool closeWindow) {
    // The tooltip changes only when the engine reports a sales area, so an earlier value stays
    // after an exchange that reported none.
    if (!engine_->salesArea().empty()) lArea_->setToolTip(Q(engine_->salesArea()));
    if (!key.isEmpty()) ShowKey(key);
    if (closeWindow) {
        CloseSoon();
        return;
    }
    // Differing new passwords send nothing: the user corrects them at once.
    focusNew_ = key == QLatin1String(protocol::kPasswordsDifferKey);
    // After a mismatch the inputs come back immediately with the focus on the new password. After
    // any other ending they stay disabled for kPasswordReadyAgainMs.
    if (focusNew_)
        YesTimerTimer();
    else
        yesTimer_.start(*link_);
}

void TfAlterPwd::YesTimerTimer() {
    // This method is also called directly from ExchangeFinished, where stop() voids any pause
    // still pending.
    yesTimer_.stop();
    // The port stays with the window between attempts.
    if (!link_->isPortOpen()) OpenPort();
    cxWrite_->setEnabled(true);
    cxPwdSv_->setEnabled(true);
    if (focusNew_) cxPwd2_->setFocus();
}

// exec() blocks until the window closes. The window lives on the stack, so its engine and link are
// destroyed when this function returns.
void RunAlterPwd(AppState& state, QWidget* parent) {
    TfAlterPwd window(state, parent);
    window.exec();
}

} // namespace kv::gui
