/*
 * A modal password prompt, driven through RunPassWord, which builds the dialog, runs it and
 * returns what it stored. The entry lives in entered_. It is set only when Ok accepts a non-empty
 * trimmed text. It is cleared on every show, on Cancel and on any rejection, so an empty result
 * always means no password was given. The empty-entry message is read from a hidden label, so the
 * language file translates it with the window's other texts.
 */
#include "exchange/password.h"

#include "codec/numtext.h"
#include "common/messagebox.h"
#include "exchange/exchangewindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::gui {

TfPassWord::TfPassWord(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("fPassWord");
    setWindowTitle(QStringLiteral("Input PassWord"));
    // CustomizeWindowHint with only the title and close hints leaves the window without minimize
    // or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* xGPassWord = new QGroupBox(this);
    xGPassWord->setObjectName("xGPassWord");
    auto* row = new QHBoxLayout(xGPassWord);
    auto* clPwd00 = new QLabel(QStringLiteral("PassWord"), xGPassWord);
    clPwd00->setObjectName("clPwd00");
    cxPass_ = MakePasswordEdit(xGPassWord, "cxPass");
    cxPass_->setMinimumWidth(160);
    clPwd00->setBuddy(cxPass_);
    row->addWidget(clPwd00);
    row->addWidget(cxPass_, 1);
    outer->addWidget(xGPassWord);

    // Carries the translatable text of the empty-password message.
    clPwd01_ = AddHiddenText(this, "clPwd01", QStringLiteral("The password can not be empty"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cxOk = new QPushButton(QStringLiteral("&Ok"), this);
    cxOk->setObjectName("cxOk");
    cxOk->setDefault(true);
    auto* cxClose = new QPushButton(QStringLiteral("&Cancel"), this);
    cxClose->setObjectName("cxClose");
    cxClose->setAutoDefault(false);
    buttons->addWidget(cxOk);
    buttons->addWidget(cxClose);
    outer->addLayout(buttons);
    connect(cxOk, &QPushButton::clicked, this, &TfPassWord::cxOkClick);
    connect(cxClose, &QPushButton::clicked, this, &TfPassWord::cxCloseClick);
    // rejected also fires for Escape and for closing the window, not only for Cancel, so every way
    // out other than Ok leaves EnteredPassword empty.
    connect(this, &QDialog::rejected, this, [this] { entered_.clear(); });
}

void TfPassWord::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The language is applied on each show, and then the field and the last entry are reset, so a
    // dialog shown again never offers the previous password.
    ApplyLanguage(state_, this, false);
    cxPass_->clear();
    entered_.clear();
    cxPass_->setFocus();
}

void TfPassWord::cxOkClick() {
    // Blanks around the entry are dropped: "  1234 " is kept as "1234", and an entry of blanks
    // only becomes empty and is refused.
    const std::string text(Trim(S(cxPass_->text())));
    if (text.empty()) {
        // The message text is taken from the hidden label after ApplyLanguage has translated it,
        // and focus returns to the field for another try.
        ShowMessageBox(state_, Q(state_.lang.Confirmation), clPwd01_->text(), kMsgOk, this);
        cxPass_->setFocus();
        return;
    }
    entered_ = text;
    accept();
}

void TfPassWord::cxCloseClick() {
    entered_.clear();
    reject();
}

std::string RunPassWord(AppState& state, QWidget* parent) {
    TfPassWord dialog(state, parent);
    // The result of exec is not looked at; entered_ alone tells Ok from cancel.
    dialog.exec();
    return dialog.EnteredPassword();
}

} // namespace kv::gui
