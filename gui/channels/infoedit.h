// The channel edit window: one channel of the radio image as a form, written back after every
// change.
#pragma once

#include "common/childwindow.h"

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace kv::gui {

class TfInfoEdit : public TfChildWindow {
    Q_OBJECT
  public:
    TfInfoEdit(AppState& state, MainServices& main, QWidget* parent = nullptr);
    ~TfInfoEdit() override;
    ChildKind kind() const override { return ChildKind::InfoEdit; }
    // Shows the current channel of the state record.
    void LoadChannel();
    void ReloadFromImage() override { LoadChannel(); }
    bool isLoading() const { return Loading; }

  protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillChannelList();
    // The none text, then the numbers of the autodial memories in use.
    void FillCallLists();
    void FillToneLists();
    void EnableControls(bool on);
    // The values of a new channel.
    void ClearControls();
    // Writes every field of the current channel from the controls, sets Modified and has an open
    // grid show the channel again.
    // control: the control whose change this is (it names the undo step).
    void SaveChannel(const QWidget* control);

    void cxIndexPropertiesChange();
    void eReceivePropertiesEditValueChanged();
    void eSendPropertiesEditValueChanged();
    // A tone list's text changed: stores it when it is a complete tone.
    void cxToneChanged(const QComboBox* list);
    // Leaving a tone list: text that is not a complete tone is normalised and stored.
    void cxToneEditDone(QComboBox* list);
    // Text to store for a tone list: empty for none, nullopt while it is not a complete tone
    // (while typing, an empty text is not complete either).
    std::optional<std::string> ToneTextToStore(const QComboBox* list, bool typing) const;
    // Shows the message of a frequency check with the Caution caption.
    void ShowFreqMessage(const std::string& text);
    // Puts the stored frequency back into an edit after a refused entry.
    void RestoreFrequency(QLineEdit* edit, bool receive);

    bool Loading = false;
    // Set once the first showing has translated the window and filled its lists.
    bool ready_ = false;
    // The transmit edit's own flag: set while the window rewrites its text.
    bool txRewriting_ = false;

    QComboBox* cxIndex = nullptr;
    QLineEdit* cxRx_Freq = nullptr;
    QLineEdit* cxTx_Freq = nullptr;
    QComboBox* cxRxDcts = nullptr;
    QComboBox* cxTxDcts = nullptr;
    QComboBox* cxPwrv = nullptr;
    QComboBox* cxBand = nullptr;
    QComboBox* cxBclo = nullptr;
    QComboBox* cxAnis = nullptr;
    QComboBox* cxTail = nullptr;
    QComboBox* cxPtts = nullptr;
    QComboBox* cxCall1 = nullptr;
    QComboBox* cxCall2 = nullptr;
    QCheckBox* cxScan = nullptr;
    QCheckBox* cxDQTx = nullptr;
    QCheckBox* cxVoxEn = nullptr;
    QCheckBox* cxComp = nullptr;
    QCheckBox* cxScrm = nullptr;
    QLabel* lNone = nullptr;
    QLabel* clChange = nullptr;
    // The translated none text of the call lists.
    QString callNone_;
};

} // namespace kv::gui
