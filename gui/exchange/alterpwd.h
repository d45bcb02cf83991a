// The password change window: checks the old password against the radio's password record and
// writes a new password record, without a full writing. The window stays open after every
// ending and is ready for another attempt shortly after its message.
#pragma once

#include "exchange/exchangewindow.h"

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;

namespace kv::protocol {
class PasswordChangeEngine;
}

namespace kv::gui {

class TfAlterPwd : public TfExchangeWindow {
    Q_OBJECT
  public:
    explicit TfAlterPwd(AppState& state, QWidget* parent = nullptr);
    ~TfAlterPwd() override;

  protected:
    void FormShow() override;
    void ExchangeFinished(protocol::Outcome outcome, const QString& key, bool closeWindow) override;
    QString MessageText(const QString& key) const override;

  private:
    void cxWriteClick();
    void YesTimerTimer();

    std::unique_ptr<protocol::PasswordChangeEngine> engine_;
    QGroupBox* cxPwdSv_;
    QLineEdit* cxPwd1_;
    QLineEdit* cxPwd2_;
    QLineEdit* cxPwd3_;
    QPushButton* cxWrite_;
    QLabel* L2s_;
    QLabel* L3s_;
    QLabel* lArea_;
    LinkTimer yesTimer_; // ready for the next change
    bool focusNew_ = false;
};

// Shows the password change window modally.
void RunAlterPwd(AppState& state, QWidget* parent);

} // namespace kv::gui
