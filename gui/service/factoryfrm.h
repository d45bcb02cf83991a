// The factory setting window: reads and writes the radio's factory records (sales area, user
// password, serial number, factory time, embedded message) behind the super password, shows the
// radio's MCU clock, and decides whether the factory records travel with full writings.
#pragma once

#include "codec/factory.h"
#include "common/appstate.h"
#include "enginelink.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv::protocol {
class FactoryEngine;
}

namespace kv::gui {

class TfFactoryFrm : public QDialog {
    Q_OBJECT
  public:
    TfFactoryFrm(AppState& state, std::unique_ptr<io::EngineLink> link, QWidget* parent = nullptr);
    ~TfFactoryFrm() override;

    // The window's copy of the factory region.
    const FactoryRecords& factoryRecords() const { return FactoryRecords_; }
    bool exchangeRunning() const { return engine_ != nullptr; }

    void cxReadClick() { StartFactoryExchange(true); }
    void cxWriteClick() { StartFactoryExchange(false); }
    // Double click on the MCU clock field: its reading is switched off or on.
    void cxMCUTimerDblClick();

  protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildLayout();
    void FormShow();
    void StartFactoryExchange(bool reading);
    void SuperPasswordError();
    void EnableControls(bool on);
    FactoryFields FieldsOfWindow() const;
    void ShowFields(const FactoryFields& fields);
    void StoreRecords();
    void cxPromEsChange(bool ticked);
    void OnFinished(protocol::Outcome outcome, const QString& key);
    void LimitMessage();

    AppState& state_;
    std::unique_ptr<io::EngineLink> link_;
    std::unique_ptr<protocol::FactoryEngine> engine_;
    FactoryRecords FactoryRecords_{};
    bool ReadingMode = false;
    bool ErrorShown = false;
    bool promEsLoading_ = false; // the check box is set by the window, not by the user
    int mcuTimerTag_ = 0;        // 0: a read also asks for the MCU clock
    QString McuTimeText;

    QLabel* clFac00_ = nullptr;
    QLabel* clFac06_ = nullptr;
    QLabel* clErrs_ = nullptr;
    QGroupBox* cxInfo_ = nullptr;
    QLineEdit* cxSysPwd_ = nullptr;
    QLineEdit* cxArea_ = nullptr;
    QLineEdit* cxUserPwd_ = nullptr;
    QLineEdit* cxSerial_ = nullptr;
    QDateTimeEdit* cxFacTime_ = nullptr;
    QPlainTextEdit* cxEMsg_ = nullptr;
    QLineEdit* cxMCUTimer_ = nullptr;
    QCheckBox* cxPromEs_ = nullptr;
    QPushButton* cxWrite_ = nullptr;
    QPushButton* cxRead_ = nullptr;
    QPushButton* cxClose_ = nullptr;
};

// Shows the factory window modally over the serial port and returns when it closes.
void RunFactoryFrm(AppState& state, QWidget* parent);

} // namespace kv::gui
