// The reading window: copies the radio's memory into the radio image. The user starts the reading
// with Ok; a progress bar follows it; the window closes itself at the end, after an error, or on
// Cancel. Only a complete reading replaces the image.
#pragma once

#include "exchange/exchangewindow.h"

#include <memory>

class QPushButton;

namespace kv::protocol {
class ReadEngine;
}

namespace kv::gui {

class TfReadRadio : public TfExchangeWindow {
    Q_OBJECT
  public:
    explicit TfReadRadio(AppState& state, QWidget* parent = nullptr);
    ~TfReadRadio() override;

    // The reading completed and replaced the image.
    bool ReadDone() const;

  protected:
    void FormShow() override;
    void ExchangeFinished(protocol::Outcome outcome, const QString& key, bool closeWindow) override;

  private:
    void btnOkClick();

    std::unique_ptr<protocol::ReadEngine> engine_;
    QPushButton* btnOk_;
    QLineEdit* cxPass_;
};

// Shows the reading window modally; true when a reading replaced the image.
bool RunReadRadio(AppState& state, QWidget* parent);

} // namespace kv::gui
