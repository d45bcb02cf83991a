// The parameter adjustment window: the radio's alignment values as lists, bars and value fields,
// grouped in pages. Every change goes to the radio at once in a script of its own while the radio
// is kept in alignment mode; the whole set can be read, written and kept in alignment files.
#pragma once

#include "common/appstate.h"
#include "enginelink.h"
#include "state/adjustment.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace kv::protocol {
class AlignEngine;
struct AlignNotice;
} // namespace kv::protocol

namespace kv::gui {

struct AdjustBar;
class AdjustBars;

class TfDebugFrm : public QDialog {
    Q_OBJECT
  public:
    TfDebugFrm(AppState& state, std::unique_ptr<io::EngineLink> link, QWidget* parent = nullptr);
    ~TfDebugFrm() override;

    // Commands of the window (buttons and key commands).
    void cxDebugClick();
    void cxOverClick();
    void ReadAlignment();
    void WriteAlignment();
    void cxPttClick();
    // Key commands; each is ignored while the progress bar shows.
    void KeyCommand(int key);
    // A bar released after the mouse moved it, or a value typed into a bar's field.
    void BarReleased(const QString& barName, int value);
    void ValueTyped(const QString& fieldName, const QString& text);
    // Selecting a segment label (left click) and a tone row label (left click).
    void SelectSegment(int index);
    void SelectToneRow(int row);
    // The in-place editors, as Enter in them applies them.
    void ApplyTestFrequency(const QString& text);
    void ApplyRowTone(const QString& text);
    void OpenToneEditor();
    void OpenFrequencyEditor();

    const std::vector<Segment>& segments() const { return segments_; }
    int segmentDigit() const { return sel_.d; }
    const std::string& testFrequency() const;
    protocol::AlignEngine& engine() { return *engine_; }
    bool progressShown() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildLayout();
    QWidget* BuildBaseSets();
    QWidget* BuildBattery();
    QWidget* BuildRxTx();
    QWidget* BuildVolume();
    // Adds the pages to a tab widget and, walking the control table, the bar of each control on
    // them on the next row of its page; returns how many bars each page got.
    std::vector<int> AddBarPages(std::span<const AlignPage> pages, QTabWidget* tabs);
    void FormShow();
    void OnNotice(const protocol::AlignNotice& notice);
    // Runs a command of the engine over the open port; with `mayOpen` a closed port is opened first.
    void Exec(std::function<protocol::Actions(protocol::AlignEngine&)> command, bool mayOpen);
    // One or two value writes in one script, while the port is open.
    void Send(std::vector<AlignWrite> writes);
    // A whole script (enter, read, write) that may open the port; the panel waits for its end.
    void RunBulk(std::function<protocol::Actions(protocol::AlignEngine&)> command);
    void ShowPortState(bool open);
    void EnableAdjustment(bool on);
    void SetupToneRows();
    void BuildSegmentLabels();
    void LoadAll();
    // Shows the values of the bars whose address follows one of the rules.
    void LoadBars(std::initializer_list<AddressRule> rules);
    void LoadBaseValues();
    void LoadBatteryValues();
    void LoadSegmentValues();
    void LoadVolumeValues();
    void UpdateSensitivityHints();
    // The bar's level or tone row becomes the one under adjustment.
    void MoveMarker(const AdjustBar& bar);
    void WriteControlValue(const AlignControl& control, int value);
    // The selection with what the switches, lists and fields of the window show.
    AdjustSelection Selection() const;
    // Sends a tone row's test tone, switching the single tone and DTMF off.
    void SendRowTone(int row);
    AudioPath Path() const;
    void ShowBandwidth();
    void cxBandClick();
    void PathClicked();
    void TestToneClicked(QCheckBox* box);
    void RxTxPageChanged(int page);
    void VolumeListChanged();
    void BaseListChanged(QComboBox* box, const BaseSetting& setting);
    void HideEditors();
    void SetIndicator(QFrame* frame, const QColor& color);
    void SaveFile(bool saveAs);
    void OpenFile();
    void NewValues();

    AppState& state_;
    std::unique_ptr<io::EngineLink> link_;
    AlignExtras extras_;
    std::unique_ptr<protocol::AlignEngine> engine_;
    // A command that waits for the port to open.
    std::function<protocol::Actions(protocol::AlignEngine&)> waiting_;
    std::vector<Segment> segments_;
    AdjustBars* bars_;
    QString AlignmentFileName;

    AdjustSelection sel_; // segment, bandwidth, levels and tone row; the widgets show the rest
    int selectedSegment_ = -1;
    bool Busy = false;                                  // the window fills its controls: nothing is written
    bool BarsLoaded = true;                             // markers follow the bars
    bool closeAllowed_ = false;
    bool everOpened_ = false; // the port was opened once since the window was shown

    QWidget* cxAll_ = nullptr;
    QTabWidget* cxBase_ = nullptr;
    QTabWidget* cxRxTx_ = nullptr;
    QPushButton* cxOver_ = nullptr;
    QPushButton* cxBand_ = nullptr;
    QPushButton* cxPtt_ = nullptr;
    QFrame* fSTx_ = nullptr;
    QFrame* fD0_ = nullptr;
    QFrame* fTxAs_ = nullptr;
    QCheckBox* cxPromEs_ = nullptr;
    std::vector<QComboBox*> baseLists_; // the lists of BaseSettings(), in its order
    QWidget* pValue_ = nullptr;
    std::vector<QLabel*> adjustLabels_;
    QLineEdit* cxBat_1_ = nullptr;
    QLineEdit* cxBat_2_ = nullptr;
    QLineEdit* cxVox_1_ = nullptr;
    QLineEdit* cxVox_2_ = nullptr;
    QLabel* cxBat_Hint_ = nullptr;
    QLabel* cxRxTx_Hint_ = nullptr;
    std::vector<QLabel*> segmentLabels_;
    QRadioButton* cxSql_Hv_ = nullptr;
    QRadioButton* cxPwr_Hv_ = nullptr;
    QCheckBox* cxTone_ = nullptr;
    QCheckBox* cxDtmf_ = nullptr;
    QLineEdit* cxVal_Tone_ = nullptr;
    QComboBox* cxVal_Dtmf_ = nullptr;
    std::vector<QLabel*> toneLabels_;
    QLineEdit* cxFreq_Val_ = nullptr;
    QComboBox* cxDcts_Val_ = nullptr;
    std::vector<QRadioButton*> pathButtons_; // Beep, normal, compander, scrambler, both
    QComboBox* cxRxAaf_ = nullptr;
    QComboBox* cxVolGain_ = nullptr;
    QLabel* statusPort_ = nullptr;
    QLabel* statusFile_ = nullptr;
    QProgressBar* cxBar_ = nullptr;
};

// Shows the parameter adjustment window modally over the serial port and returns when it closes.
void RunDebugFrm(AppState& state, QWidget* parent);

} // namespace kv::gui
