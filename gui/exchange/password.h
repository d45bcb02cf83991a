// The password dialog: asked when the radio refuses the password of a reading or writing the first
// time. Digits only, '*' for each of them, at most 10; an empty entry is refused with a message.
#pragma once

#include "common/appstate.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

namespace kv::gui {

class TfPassWord : public QDialog {
    Q_OBJECT
  public:
    explicit TfPassWord(AppState& state, QWidget* parent = nullptr);

    // The password entered; empty when the dialog was cancelled.
    const std::string& EnteredPassword() const { return entered_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void cxOkClick();
    void cxCloseClick();

    AppState& state_;
    QLineEdit* cxPass_;
    QLabel* clPwd01_;
    std::string entered_;
};

// Shows the password dialog modally; the trimmed entry, empty when cancelled.
std::string RunPassWord(AppState& state, QWidget* parent);

} // namespace kv::gui
