// The writing window: sends the radio image into the radio. The user starts a writing with Ok;
// after a successful writing the window stays open and is ready again half a second later, so that
// radio after radio can be programmed; Cancel closes it. When a universal password is configured
// the password panel can set a new radio password with the writing.
#pragma once

#include "exchange/exchangewindow.h"

#include <memory>

class QCheckBox;
class QListWidget;
class QPushButton;
class QToolButton;

namespace kv::protocol {
class WriteEngine;
class VerifiedWriteEngine;
} // namespace kv::protocol

namespace kv::gui {

class TfWriteRadio : public TfExchangeWindow {
    Q_OBJECT
  public:
    explicit TfWriteRadio(AppState& state, QWidget* parent = nullptr);
    ~TfWriteRadio() override;

  protected:
    void FormShow() override;
    void ExchangeFinished(protocol::Outcome outcome, const QString& key, bool closeWindow) override;

  private:
    void btnOkClick();
    void cxPwdDwClick();
    void cxPwdUpClick();
    void cxBackTimer();
    void SetControlsEnabled(bool enabled);
    void cxVerifyClick(bool on);
    // Adds the ending of a writing to the list of radios written in this session.
    void AddWritten(const QString& result);
    // The writing engine of the running or last writing (the verified one's writer with a verify).
    protocol::WriteEngine& Writer();

    std::unique_ptr<protocol::WriteEngine> engine_;
    std::unique_ptr<protocol::VerifiedWriteEngine> verified_;
    bool verifying_ = false; // the running or last writing is verified
    QCheckBox* cxVerify_;
    QListWidget* lbWritten_;
    QPushButton* btnOk_;
    QToolButton* cxPwdDw_;
    QToolButton* cxPwdUp_;
    QWidget* xpPass_;
    QLineEdit* cxPass_;
    QLineEdit* cxNew_;
    QCheckBox* cxUpd_;
    LinkTimer cxBack_; // ready for the next radio
};

// Shows the writing window modally.
void RunWriteRadio(AppState& state, QWidget* parent);

} // namespace kv::gui
