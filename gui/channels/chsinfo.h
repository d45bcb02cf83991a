// The Channel Information window: all channels of the radio image as rows of a grid, edited in place.
#pragma once

#include "common/childwindow.h"

#include "codec/channel_table.h"
#include "codec/freq.h"

#include <QColor>

#include <vector>

class QComboBox;
class QLabel;
class QModelIndex;
class QTableView;
class QTableWidget;

namespace kv::gui {

class ChsInfoDelegate;
class ChsInfoModel;

class TfChsInfo : public TfChildWindow {
    Q_OBJECT
  public:
    TfChsInfo(AppState& state, MainServices& main, QWidget* parent = nullptr);
    ~TfChsInfo() override;

    ChildKind kind() const override { return ChildKind::ChsInfo; }
    // Shows all channels again. The main window asks for this also after an autodial memory
    // changed, so the call list is rebuilt and references to memories no longer in use are removed.
    void ReloadFromImage() override { FillCallList(false); }
    // After undo or redo: every row again, call references as the image holds them.
    void ShowImage() override { FillCallList(true); }
    // Cut, copy, paste, clear, move, insert and remove channels of the selected rows.
    bool RunEditCommand(EditCommand command) override;
    // Channels of the selected rows, ascending; the current row's when none is selected.
    std::vector<int> SelectedChannels() const;
    // Shows one channel again (after the channel edit window changed it).
    void RefreshChannel(int channel) override { RefreshChannelRow(channel); }

    void RefreshChannelRow(int n);
    void RefreshAllRows();
    // Rebuilds the call list from the autodial memories; without noCheck also removes call
    // references to memories the list no longer holds (after the DTMF memories changed).
    void FillCallList(bool noCheck);

    QTableView* grid() const { return ChValue; }
    ChsInfoModel* model() const { return model_; }
    // The text shown for no tone and no call.
    QString noneText() const;
    // The last selected data cell (view row and column).
    int selectedRow() const { return selRow_; }
    int selectedColumn() const { return selCol_; }

  protected:
    void FormShow() override;

  private:
    void BuildColumns();
    void MoveTo(int left, int top);
    void ChValueSelectCell(const QModelIndex& current);
    void ChValueDblClickCell(const QModelIndex& index);
    void ShowFreqMessage(FreqCheck check);
    void ShowText(const QString& text, int kind = 1);
    // The table's column titles and items in this language, in English and in every language file.
    TableTexts MakeTableTexts() const;
    void CopyRows();
    void PasteRows();
    // After a command changed channels: rows again, the cursor on channel `current`, one undo step.
    void ChannelsChanged(const QString& label, int current);
    int CurrentRowChannel() const;
    QComboBox* AddList(const char* name, const QStringList& items);

    QTableView* ChValue = nullptr;
    ChsInfoModel* model_ = nullptr;
    ChsInfoDelegate* delegate_ = nullptr;
    // Hidden controls carrying the translatable texts: the column specification, the item lists,
    // the none text and the colour of the number cells.
    QTableWidget* ColShow = nullptr;
    QComboBox* cxDQTv = nullptr;
    QComboBox* cxCall = nullptr;
    QLabel* clNone = nullptr;
    QLabel* cxTailColor = nullptr;
    std::vector<QComboBox*> lists_;
    int selRow_ = 0;
    int selCol_ = 1;
};

} // namespace kv::gui
