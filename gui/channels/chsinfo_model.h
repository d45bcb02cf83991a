// The channel grid's table model: one row per channel, one column per shown column of the column
// specification. It holds no channel data: every cell is decoded from the radio image when the
// view asks for it, and every edit is written into the image at once.
#pragma once

#include "common/appstate.h"

#include "codec/freq.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace kv::gui {

// One shown column of the grid, built from a line of the column specification.
struct GridColumn {
    int id = 0;         // line number in the column specification: 1 number, 2..19 field codes, 20 more
    char alignment = 0; // 'L', 'M', 'R'; anything else leaves the view's default
    char kind = 0;      // 'N' number, 'M' more, 'R' editable in a free row, other: only in a row in use
    int width = 0;      // pixels
    QString title;
    QStringList items; // items of a list column (item index = field value)
};

// Colours of the grid's cells.
struct GridLook {
    QColor numberColor;    // font of the number cells and the header
    QColor infoBackground; // every 16th row
    QColor buttonFace;     // more cells
};

class ChsInfoModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Role {
        HiddenRole = Qt::UserRole + 1, // the cell's hidden value (QString); header: the column ID
        ColumnIdRole,                  // the column ID (int), data and header
    };

    explicit ChsInfoModel(AppState& state, QObject* parent = nullptr);

    void SetColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& Columns() const { return columns_; }
    int ColumnId(int column) const;
    // View column of a column ID, -1 when that column is not shown.
    int ColumnOf(int id) const;

    void SetLook(const GridLook& look) { look_ = look; }
    // The none text of the tones, the tone list (item 0 is the none text), the call list's first
    // item (its own translated none text) and the call list's memories.
    void SetNoneText(const QString& none) { none_ = S(none); }
    void SetCallNoneText(const QString& none) { callNone_ = S(none); }
    void SetToneList(const QStringList& items);
    void SetCallMemories(std::vector<int> memories) { callMemories_ = std::move(memories); }
    const std::vector<int>& CallMemories() const { return callMemories_; }
    QStringList ToneItems() const;
    QStringList CallItems() const;

    // Channel n (1-based) of a row, and its row.
    static int ChannelOfRow(int row) { return row + 1; }
    static int RowOfChannel(int n) { return n - 1; }

    // Shows one channel / all channels again from the image.
    void RefreshChannelRow(int n);
    void RefreshAllRows();

    // Called when a typed frequency needs a message (ErrRange or OutRange).
    std::function<void(FreqCheck)> onFreqMessage;
    // Called after a cell was stored: the main window shows the current channel.
    std::function<void()> onStored;
    // Called after a cell changed the image (channel, column ID): the change is one undo step.
    std::function<void(int, int)> onChanged;
    // Called when storing failed with an unexpected error.
    std::function<void(const QString&)> onError;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Edit role: typed text (frequency and tone columns) or the picked item index (list columns).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  private:
    bool InUse(int n) const;
    void StoreText(int n, int id, const QString& typed);
    void StoreFreq(int n, int id, const QString& typed);
    bool StoreListItem(int n, int id, int index);
    void RowChanged(int row);

    AppState& state_;
    std::vector<GridColumn> columns_;
    int rows_ = 0;
    GridLook look_;
    std::string none_ = "None";
    std::string callNone_ = "None";
    std::vector<std::string> toneList_;
    std::vector<int> callMemories_;
};

} // namespace kv::gui
