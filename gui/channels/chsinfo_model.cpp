/*
 * Serves the channel grid straight from the radio image in state_.all: each data() call decodes
 * the row's channel and asks the codec for the cell's shown or hidden text, and each accepted
 * setData() writes one field back at once. SetColumns replaces the columns inside a model reset,
 * and the row count follows the image's channel count, read again by SetColumns and
 * RefreshAllRows. An edit must pass flags(), then goes to the typed-text path (frequencies, tones)
 * or the picked-item path (lists). A good store redraws the row and calls onStored then onChanged,
 * while a thrown error redraws the row, calls onError and still calls onChanged.
 */
#include "channels/chsinfo_model.h"

#include "codec/channel.h"
#include "codec/channel_edit.h"
#include "codec/columns.h"

#include <exception>

namespace kv::gui {

namespace {

// Converts each QString through S, keeping the order; the reserve keeps the vector from growing
// step by step.
std::vector<std::string> ToStd(const QStringList& list) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& s : list)
        out.push_back(S(s));
    return out;
}

// Any letter but 'L', 'M' or 'R' gives an empty QVariant, so the view keeps its own alignment.
QVariant Alignment(char letter) {
    switch (letter) {
    case 'L':
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case 'M':
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case 'R':
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    default:
        return {};
    }
}

// setData routes by these two ID ranges: text columns take the typed string, list columns an item
// index, and any other ID is refused.
bool IsTextColumn(int id) {
    return id >= kFieldRxFreq && id <= kFieldTxTone;
}
bool IsListColumn(int id) {
    return id >= kFieldDqtType && id <= kFieldApro;
}

} // namespace

// Starts with no columns, so columnCount() is 0 until SetColumns runs.
ChsInfoModel::ChsInfoModel(AppState& state, QObject* parent) : QAbstractTableModel(parent), state_(state) {
    rows_ = state_.all.ChannelCount;
}

// The reset wraps both the column swap and the new row count, so attached views drop every index
// and header size they cached.
void ChsInfoModel::SetColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    rows_ = state_.all.ChannelCount;
    endResetModel();
}

// A view column outside the shown columns gives 0 rather than an out-of-range read.
int ChsInfoModel::ColumnId(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return 0;
    return columns_[static_cast<std::size_t>(column)].id;
}

// Linear search over the shown columns; the first column with the ID wins.
int ChsInfoModel::ColumnOf(int id) const {
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].id == id) return static_cast<int>(c);
    return -1;
}

void ChsInfoModel::SetToneList(const QStringList& items) {
    toneList_ = ToStd(items);
}

QStringList ChsInfoModel::ToneItems() const {
    QStringList out;
    for (const auto& s : toneList_)
        out << Q(s);
    return out;
}

QStringList ChsInfoModel::CallItems() const {
    QStringList out;
    for (const auto& s : CallListItems(callMemories_, callNone_))
        out << Q(s);
    return out;
}

// Channel n sits in row n - 1; a channel outside the current rows, such as 0 or one past the
// count, is ignored instead of emitting an invalid range.
void ChsInfoModel::RefreshChannelRow(int n) {
    int row = RowOfChannel(n);
    if (row < 0 || row >= rows_) return;
    RowChanged(row);
}

// dataChanged cannot add or remove rows, so a changed channel count needs a full reset; otherwise
// one signal covers every cell.
void ChsInfoModel::RefreshAllRows() {
    if (rows_ != state_.all.ChannelCount) {
        beginResetModel();
        rows_ = state_.all.ChannelCount;
        endResetModel();
        return;
    }
    // With no rows or no columns the corner index would be -1 and invalid, so nothing is emitted.
    if (rows_ > 0 && !columns_.empty()) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

void ChsInfoModel::RowChanged(int row) {
    // Without columns the last column would be -1.
    if (columns_.empty()) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool ChsInfoModel::InUse(int n) const {
    return ChannelFlag(state_.all, n, kInUseMap);
}

int ChsInfoModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ChsInfoModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ChsInfoModel::data(const QModelIndex& index, int role) const {
    // The column check also drops indexes left over from an earlier, wider column set.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columnCount()) return {};
    const GridColumn& col = columns_[static_cast<std::size_t>(index.column())];
    const int n = ChannelOfRow(index.row());
    switch (role) {
    case ColumnIdRole:
        return col.id;
    case Qt::TextAlignmentRole:
        return Alignment(col.alignment);
    case Qt::ForegroundRole:
        if (col.kind == 'N' && look_.numberColor.isValid()) return look_.numberColor;
        return {};
    case Qt::BackgroundRole:
        if (col.kind == 'M' && look_.buttonFace.isValid()) return look_.buttonFace;
        // Channels 16, 32, 48 and so on (rows 15, 31, 47) get the info background, except in the
        // number column.
        if (n % 16 == 0 && col.kind != 'N' && look_.infoBackground.isValid()) return look_.infoBackground;
        return {};
    case Qt::DisplayRole:
    case Qt::EditRole:
    case HiddenRole:
        break;
    default:
        return {};
    }
    const bool hidden = role == HiddenRole;
    // The number cell shows the channel number, so row 0 shows "1"; its hidden value is "1" for a
    // channel in use and "0" otherwise.
    if (col.kind == 'N') return hidden ? QString(InUse(n) ? "1" : "0") : QString::number(n);
    if (col.kind == 'M') return hidden ? QString() : QString(">>");
    // Decoding may repair a broken call reference in the image; that is the codec's rule.
    TChannel c;
    // A channel that does not decode shows an empty text in every field column.
    if (!DecodeChannel(state_.all, n, c)) return QString();
    // The items are kept in a local because texts holds a pointer to them for the ChannelCell
    // call.
    const std::vector<std::string> items = ToStd(col.items);
    const bool call = col.id == kFieldCall1 || col.id == kFieldCall2;
    // Call columns show the call list's own none text, all other columns the tone none text.
    const GridTexts texts{call ? callNone_ : none_, &items, &callMemories_};
    GridCell cell = ChannelCell(c, col.id, texts);
    return Q(hidden ? cell.hidden : cell.text);
}

QVariant ChsInfoModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        // Row labels count from 1, which equals ChannelOfRow for that row.
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    if (section < 0 || section >= columnCount()) return {};
    const GridColumn& col = columns_[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return col.title;
    case HiddenRole:
        return QString::number(col.id);
    case ColumnIdRole:
        return col.id;
    case Qt::TextAlignmentRole:
        // Titles longer than their column continue on a second line of the high header row.
        return int(Qt::AlignCenter) | int(Qt::TextWordWrap);
    case Qt::ForegroundRole:
        if (look_.numberColor.isValid()) return look_.numberColor;
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags ChsInfoModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& col = columns_[static_cast<std::size_t>(index.column())];
    // Number and more cells can be selected but never edited.
    if (col.kind == 'N' || col.kind == 'M') return f;
    // 'R' columns are editable in every row, other field columns only where the channel is in use.
    if (col.kind == 'R' || InUse(ChannelOfRow(index.row()))) f |= Qt::ItemIsEditable;
    return f;
}

bool ChsInfoModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // flags() is checked again so an edit that does not come from a view editor is refused the
    // same way.
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int id = ColumnId(index.column());
    const int n = ChannelOfRow(index.row());
    try {
        if (IsTextColumn(id)) {
            // A finished edit of typed text marks the image as changed, even when nothing was stored.
            state_.all.Modified = 1;
            StoreText(n, id, value.toString());
        } else if (IsListColumn(id)) {
            // A refused item returns before Modified is set, so no callback runs and the image
            // stays unmarked.
            if (!StoreListItem(n, id, value.toInt())) return false;
            state_.all.Modified = 1;
        } else {
            return false;
        }
    } catch (const std::exception& e) {
        // The row is redrawn from the image so the cell drops what was typed; onChanged still gets
        // the channel and column ID.
        RowChanged(index.row());
        if (onError) onError(QString::fromUtf8(e.what()));
        if (onChanged) onChanged(n, id);
        return false;
    }
    // Order on success: redraw the row, then onStored, then onChanged.
    RowChanged(index.row());
    if (onStored) onStored();
    if (onChanged) onChanged(n, id);
    return true;
}

void ChsInfoModel::StoreText(int n, int id, const QString& typed) {
    // Only the two frequency IDs take this branch; every other text-column ID is a tone.
    if (id == kFieldRxFreq || id == kFieldTxFreq) return StoreFreq(n, id, typed);
    // A tone: a listed tone as listed, nothing for empty text and the none text, else normalised.
    SetChannelField(state_.all, n, id, ToneTextToStore(S(typed), toneList_, none_));
}

void ChsInfoModel::StoreFreq(int n, int id, const QString& typed) {
    // Surrounding spaces are trimmed first, so a field of blanks counts as empty.
    const std::string text = S(typed.trimmed());
    if (text.empty()) {
        // An empty receive frequency deletes the channel; an empty transmit frequency removes it.
        if (id == kFieldRxFreq) return StoreRxFreq(state_.all, n, "");
        return SetChannelField(state_.all, n, id, "");
    }
    // A message is shown for any check other than Ok even when the value is still storable, so an
    // out-of-band frequency can be stored and reported at once.
    const TypedFreq f = CheckTypedFreq(state_.all, text);
    if (f.check != FreqCheck::Ok && onFreqMessage) onFreqMessage(f.check);
    if (!f.storable) return; // nothing usable was typed: the channel keeps what it had
    // The receive frequency goes through StoreRxFreq, the transmit frequency through the plain
    // field setter.
    if (id == kFieldRxFreq) return StoreRxFreq(state_.all, n, f.text);
    SetChannelField(state_.all, n, id, f.text);
}

bool ChsInfoModel::StoreListItem(int n, int id, int index) {
    // An index that ListFieldText turns into an empty text is refused before anything is written.
    std::string text = ListFieldText(id, index, callMemories_);
    if (text.empty()) return false;
    if (id != kFieldCall1 && id != kFieldCall2) {
        // Non-call lists must be shown and the index must lie below their item count; call items
        // come from the call memories, not from the column's items.
        const int col = ColumnOf(id);
        if (col < 0 || index >= columns_[static_cast<std::size_t>(col)].items.size()) return false;
    }
    SetChannelField(state_.all, n, id, text);
    return true;
}

} // namespace kv::gui
