/*
 * Ties a ReadEngine to the exchange window base. The constructor builds the progress bar and a
 * hidden password field. FormShow loads the stored password, resets the progress and opens the
 * port. Ok passes the field's password to the engine and starts it through RunEngine.
 * ExchangeFinished receives the end, keeps the password the engine finished with and shows its
 * message. The progress bar's range always follows the engine's progressMax. RunReadRadio runs the
 * window modally and asks the engine, not exec, whether the image was replaced.
 */
#include "exchange/readradio.h"

#include "common/messagebox.h"
#include "protocol/read_engine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::gui {

TfReadRadio::TfReadRadio(AppState& state, QWidget* parent)
    : TfExchangeWindow(state, parent, "fReadRadio", QStringLiteral("Read data From radio")),
      engine_(std::make_unique<protocol::ReadEngine>(state.all)) {
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(16, 16, 16, 12);
    AddInstruction(outer);
    pBar_ = new QProgressBar(this);
    pBar_->setObjectName("pBar");
    pBar_->setMinimumWidth(320);
    pBar_->setRange(0, engine_->progressMax());
    pBar_->setValue(0);
    outer->addWidget(pBar_);

    // The password the radio is asked with; never shown (the password dialog asks instead).
    auto* pPass = new QWidget(this);
    pPass->setObjectName("pPass");
    auto* passRow = new QHBoxLayout(pPass);
    auto* lPass = new QLabel(QStringLiteral("Pass Word:"), pPass);
    lPass->setObjectName("lPass");
    cxPass_ = MakePasswordEdit(pPass, "cxPass");
    passRow->addWidget(lPass);
    passRow->addWidget(cxPass_);
    pPass->hide();
    outer->addWidget(pPass);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk_ = AddOkCancel(buttons);
    outer->addLayout(buttons);
    connect(btnOk_, &QPushButton::clicked, this, &TfReadRadio::btnOkClick);
}

TfReadRadio::~TfReadRadio() = default;

bool TfReadRadio::ReadDone() const {
    return engine_->readDone();
}

void TfReadRadio::FormShow() {
    cxPass_->setText(Q(state_.all.CurrentPassword));
    ApplyLanguage(state_, this, false);
    // The range and the zero value are set again on each show, so a reused window starts from an
    // empty bar.
    pBar_->setRange(0, engine_->progressMax());
    pBar_->setValue(0);
    OpenPort();
}

void TfReadRadio::btnOkClick() {
    // A click while an exchange runs is ignored.
    if (IsRunning()) return;
    // Ok and the field are disabled before the engine starts, and nothing re-enables Ok later.
    btnOk_->setEnabled(false);
    cxPass_->setEnabled(false);
    engine_->setPassword(S(cxPass_->text()));
    RunEngine(*engine_);
}

void TfReadRadio::ExchangeFinished(protocol::Outcome, const QString& key, bool closeWindow) {
    // The password the engine ended with (the password dialog may have replaced it).
    cxPass_->setText(Q(engine_->password()));
    // An empty key means there is no message to show.
    if (!key.isEmpty()) ShowKey(key);
    // Ok stays disabled: a reading is started once per window.
    if (closeWindow) CloseSoon();
}

bool RunReadRadio(AppState& state, QWidget* parent) {
    TfReadRadio window(state, parent);
    window.exec();
    return window.ReadDone();
}

} // namespace kv::gui
