#include "exchange/writeradio.h"

#include "common/messagebox.h"
#include "config/sysinfo.h"
#include "enginelink.h"
#include "protocol/verify_engine.h"
#include "protocol/write_engine.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::gui {

namespace {

constexpr int kWriteMaxBeforeModel = 34;

QToolButton* MakeGlyphButton(QWidget* parent, const char* name, Qt::ArrowType arrow) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(arrow);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TfWriteRadio::TfWriteRadio(AppState& state, QWidget* parent)
    : TfExchangeWindow(state, parent, "fWriteRadio", QStringLiteral("Write data to radio")),
      engine_(std::make_unique<protocol::WriteEngine>(state.all)),
      verified_(std::make_unique<protocol::VerifiedWriteEngine>(state.all)),
      cxBack_(this, protocol::kWriteReadyAgainMs, [this] { cxBackTimer(); }) {
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(16, 16, 16, 12);
    AddInstruction(outer);
    pBar_ = new QProgressBar(this);
    pBar_->setObjectName("pBar");
    pBar_->setMinimumWidth(320);
    pBar_->setRange(0, kWriteMaxBeforeModel);
    pBar_->setValue(0);
    outer->addWidget(pBar_);

    xpPass_ = new QWidget(this);
    xpPass_->setObjectName("xpPass");
    auto* grid = new QGridLayout(xpPass_);
    grid->setContentsMargins(0, 4, 0, 4);
    auto* lPass1 = new QLabel(QStringLiteral("Pass Word:"), xpPass_);
    lPass1->setObjectName("lPass_1");
    cxPass_ = MakePasswordEdit(xpPass_, "cxPass", QStringLiteral("."));
    auto* lPass2 = new QLabel(QStringLiteral("New Pass Word:"), xpPass_);
    lPass2->setObjectName("lPass_2");
    cxNew_ = MakePasswordEdit(xpPass_, "cxNew", QStringLiteral("."));
    cxNew_->setEnabled(false);
    grid->addWidget(lPass1, 0, 0);
    grid->addWidget(cxPass_, 0, 1);
    grid->addWidget(lPass2, 1, 0);
    grid->addWidget(cxNew_, 1, 1);
    xpPass_->hide();
    outer->addWidget(xpPass_);

    // Whether this writing updates the password; ticked and cleared with the panel.
    cxUpd_ = new QCheckBox(this);
    cxUpd_->setObjectName("cxUpd");
    cxUpd_->hide();
    connect(cxUpd_, &QCheckBox::toggled, this, [this](bool on) { cxNew_->setEnabled(on); });

    // Read the radio back after each writing; remembered in the system settings.
    cxVerify_ = new QCheckBox(QStringLiteral("Verify after writing"), this);
    cxVerify_->setObjectName("cxVerify");
    cxVerify_->setChecked(state.all.VerifyAfterWriting != 0);
    outer->addWidget(cxVerify_);
    connect(cxVerify_, &QCheckBox::clicked, this, &TfWriteRadio::cxVerifyClick);

    // The radios written while the window is open: time and result of each writing.
    lbWritten_ = new QListWidget(this);
    lbWritten_->setObjectName("lbWritten");
    lbWritten_->setMinimumHeight(90);
    lbWritten_->hide();
    outer->addWidget(lbWritten_);

    auto* buttons = new QHBoxLayout;
    cxPwdDw_ = MakeGlyphButton(this, "cxPwdDw", Qt::DownArrow);
    cxPwdUp_ = MakeGlyphButton(this, "cxPwdUp", Qt::UpArrow);
    cxPwdDw_->hide();
    cxPwdUp_->hide();
    buttons->addWidget(cxPwdDw_);
    buttons->addWidget(cxPwdUp_);
    buttons->addStretch();
    btnOk_ = AddOkCancel(buttons);
    outer->addLayout(buttons);

    connect(btnOk_, &QPushButton::clicked, this, &TfWriteRadio::btnOkClick);
    connect(cxPwdDw_, &QToolButton::clicked, this, &TfWriteRadio::cxPwdDwClick);
    connect(cxPwdUp_, &QToolButton::clicked, this, &TfWriteRadio::cxPwdUpClick);
}

TfWriteRadio::~TfWriteRadio() = default;

void TfWriteRadio::FormShow() {
    ApplyLanguage(state_, this, false);
    // The password panel is offered only when a universal password is configured.
    cxPwdDw_->setVisible(!state_.all.UniversalPassword.empty());
    cxPwdUp_->hide();
    pBar_->setRange(0, kWriteMaxBeforeModel);
    pBar_->setValue(0);
    cxPass_->setText(Q(state_.all.CurrentPassword));
    OpenPort();
}

void TfWriteRadio::cxPwdDwClick() {
    cxPwdDw_->hide();
    cxPwdUp_->show();
    cxUpd_->setChecked(true);
    cxNew_->setEnabled(true);
    xpPass_->show();
}

void TfWriteRadio::cxPwdUpClick() {
    cxPwdDw_->show();
    cxPwdUp_->hide();
    cxUpd_->setChecked(false);
    cxNew_->setEnabled(false);
    xpPass_->hide();
}

void TfWriteRadio::cxVerifyClick(bool on) {
    state_.all.VerifyAfterWriting = on ? 1 : 0;
    std::string error;
    if (!SaveVerifyAfterWriting(state_.all, &error))
        ShowMessageBox(state_, Q(state_.lang.Caution), Q(error), kMsgOk, this);
}

protocol::WriteEngine& TfWriteRadio::Writer() {
    return verifying_ ? verified_->writer() : *engine_;
}

void TfWriteRadio::AddWritten(const QString& result) {
    lbWritten_->addItem(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") +
                        result);
    lbWritten_->scrollToBottom();
    lbWritten_->show();
}

void TfWriteRadio::SetControlsEnabled(bool enabled) {
    cxVerify_->setEnabled(enabled);
    cxPass_->setEnabled(enabled);
    cxUpd_->setEnabled(enabled);
    cxNew_->setEnabled(enabled && cxUpd_->isChecked());
    btnOk_->setEnabled(enabled);
}

void TfWriteRadio::btnOkClick() {
    if (IsRunning()) return;
    cxBack_.stop();
    SetControlsEnabled(false);
    protocol::WriteOptions options;
    // A password typed into the open panel is not asked again through the password dialog.
    options.passwordPanelOpen = !xpPass_->isHidden();
    options.updatePassword = cxUpd_->isChecked();
    options.newPassword = S(cxNew_->text());
    verifying_ = cxVerify_->isChecked();
    Writer().setOptions(std::move(options));
    Writer().setPassword(S(cxPass_->text()));
    if (verifying_)
        RunEngine(*verified_);
    else
        RunEngine(*engine_);
}

void TfWriteRadio::ExchangeFinished(protocol::Outcome outcome, const QString& key, bool closeWindow) {
    // The password the engine ended with: one accepted through the password dialog is tried first
    // by the next writing.
    cxPass_->setText(Q(Writer().password()));
    QString text = key.isEmpty() ? QString() : MessageText(key);
    if (key == QLatin1String("VerifyError"))
        text += QStringLiteral(" ") + Q(protocol::DescribeDifferences(verified_->differences(), state_.lang));
    if (!text.isEmpty()) AddWritten(text);
    if (verifying_ && verified_->readBackStarted() && outcome != protocol::Outcome::Cancelled) {
        // The writing went through; the read-back ended it. Ready for the next radio (or another
        // try) as after a writing.
        ShowMessageBox(state_, Q(state_.lang.Confirmation), text, kMsgOk, this);
        pBar_->setValue(0);
        cxBack_.start(*link_);
        return;
    }
    if (closeWindow) {
        // A refusal or a time-out: the window closes after its message. Only the time-out enables
        // Ok again first.
        if (key == QLatin1String("ComError")) btnOk_->setEnabled(true);
        if (!key.isEmpty()) ShowKey(key);
        CloseSoon();
        return;
    }
    if (!key.isEmpty()) ShowKey(key);
    if (outcome == protocol::Outcome::Success) {
        // Ready for the next radio shortly after the message.
        pBar_->setValue(0);
        cxBack_.start(*link_);
        return;
    }
    // A new password that cannot be stored is refused before anything is sent: correct it and retry.
    if (key == QLatin1String("PwdError")) cxBackTimer();
    // Otherwise (an exchange that could not start) the window stays idle until it is closed.
}

void TfWriteRadio::cxBackTimer() {
    cxBack_.stop();
    // The port stays with the window between writings.
    if (!link_->isPortOpen()) OpenPort();
    SetControlsEnabled(true);
}

void RunWriteRadio(AppState& state, QWidget* parent) {
    TfWriteRadio window(state, parent);
    window.exec();
}

} // namespace kv::gui
