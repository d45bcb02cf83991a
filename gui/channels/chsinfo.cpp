/*
 * Runs the channel grid window: hidden child widgets hold the translatable column specification,
 * item lists and command texts, and FormShow turns them, after the language is applied, into the
 * GridColumn list, tone list and call list that ChsInfoModel and ChsInfoDelegate use. Cursor moves
 * and double clicks in the grid set the current channel and ask the main window to follow it,
 * while the model's callbacks report stored cells as undo steps and raise message boxes. Edit
 * commands act on the channels of the selected rows through the codec functions and end in
 * ChannelsChanged. The model gets its columns only from BuildColumns, which FormShow calls.
 */
#include "channels/chsinfo.h"

#include "channels/chsinfo_delegate.h"
#include "channels/chsinfo_model.h"
#include "common/messagebox.h"

#include "codec/channel.h"
#include "codec/channel_edit.h"
#include "codec/columns.h"
#include "codec/tone.h"
#include "config/ini.h"
#include "config/language.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPalette>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::gui {

namespace {

constexpr int kHeaderHeight = 35;
constexpr int kWindowMargin = 50;
constexpr int kSmallWindowMargin = 10;
constexpr int kWindowLeft = 20;
constexpr int kWindowTop = 20;
// Channel count at which BuildColumns sizes the window to every row; with any other count the
// computed height can only shrink the window.
constexpr int kFullChannelCount = 16;
// Hidden labels carrying the translatable texts of undo steps and channel commands.
constexpr std::pair<const char*, const char*> kCommandTexts[] = {
    {"clChange", "%1 of channel %2"},
    {"clPaste", "Paste %1 channels"},
    {"clCut", "Cut %1 channels"},
    {"clClear", "Clear %1 channels"},
    {"clMoveUp", "Move channel %1 up"},
    {"clMoveDown", "Move channel %1 down"},
    {"clInsert", "Insert a channel at %1"},
    {"clRemove", "Remove channel %1"},
    {"clAskClear", "Clear %1 channels?"},
    {"clPasteBad", "Nothing was pasted. These cells hold values the channel table does not take:"},
    {"clPasteCell", "channel %1, column \"%2\": \"%3\""},
    {"clPasteColumn", "unknown column \"%1\""},
    {"clPasteNoTitles",
     "Nothing was pasted: the first line must hold the column titles of the channel table."},
    {"clPasteBeyond", "Nothing was pasted: the text holds %1 channels, but from channel %2 on only %3 fit."},
    {"clInsertFull", "Channel %1 is in use and would be lost. Nothing was inserted."},
};

QStringList ToQ(const std::vector<std::string>& items) {
    QStringList out;
    for (const auto& s : items)
        out << Q(s);
    return out;
}

// Item texts in list order, so a column's items follow whatever the language wrote into the hidden
// list.
QStringList Items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

TfChsInfo::TfChsInfo(AppState& state, MainServices& main, QWidget* parent)
    : TfChildWindow(state, main, parent) {
    setObjectName("fChsInfo");
    setWindowTitle("Channel Information");

    // The column specification: key (shown, alignment, kind) and value (width@title) per line.
    const auto& lines = ChannelColumns();
    // One row per specification line, column 0 the key and column 1 the value, so the language can
    // rewrite both; row r describes column id r + 1, which BuildColumns relies on.
    ColShow = new QTableWidget(static_cast<int>(lines.size()), 2, this);
    ColShow->setObjectName("ColShow");
    ColShow->setProperty("kvValueList", true);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ColShow->setItem(static_cast<int>(i), 0, new QTableWidgetItem(lines[i].key));
        ColShow->setItem(static_cast<int>(i), 1, new QTableWidgetItem(lines[i].value));
    }
    ColShow->hide();

    // The item lists, each once, named as the lines of the column specification name them.
    for (const auto& line : lines) {
        // Lines without a list control have no item list; several lines naming the same list share
        // one combo box, filled with the items of the first line that names it.
        if (!*line.listControl) continue;
        const QString name = line.listControl;
        bool known = false;
        for (const QComboBox* box : lists_)
            known = known || box->objectName() == name;
        if (!known) lists_.push_back(AddList(line.listControl, ToQ(line.items)));
    }
    // Tone and call lists are found by name; the code below needs the column specification to name
    // both cxDQTv and cxCall.
    for (QComboBox* box : lists_) {
        if (box->objectName() == "cxDQTv") cxDQTv = box;
        if (box->objectName() == "cxCall") cxCall = box;
    }
    // A single item whose translation FormShow reads back as the none text before refilling the
    // list with tones.
    cxDQTv->addItem("None");
    SetItemTexts(cxDQTv, ItemTexts::FirstOnly);
    // cxCall likewise carries only its translated none text until FillCallList fills it.
    cxCall->addItem("None");

    clNone = AddHiddenText(this, "clNone", "None");
    // Names of undo steps and the texts of the channel commands.
    for (const auto& [name, text] : kCommandTexts)
        AddHiddenText(this, name, text);
    // Only the palette colour of this label is used; BuildColumns passes it to the model as the
    // first colour of its look.
    cxTailColor = new QLabel(this);
    cxTailColor->setObjectName("cxTailColor");
    QPalette blue = cxTailColor->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    cxTailColor->setPalette(blue);
    cxTailColor->hide();

    model_ = new ChsInfoModel(state_, this);
    delegate_ = new ChsInfoDelegate(*model_, this);
    ChValue = new ChsInfoView(this);
    ChValue->setObjectName("ChValue");
    ChValue->setModel(model_);
    ChValue->setItemDelegate(delegate_);
    // One or many cells; the channel commands act on the rows they are in.
    ChValue->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ChValue->setSelectionBehavior(QAbstractItemView::SelectItems);
    ChValue->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    ChValue->verticalHeader()->hide();
    ChValue->horizontalHeader()->setFixedHeight(kHeaderHeight);
    ChValue->horizontalHeader()->setSectionsClickable(false);
    ChValue->horizontalHeader()->setHighlightSections(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ChValue);
    // Giving the window the focus puts the keyboard into the grid.
    setFocusProxy(ChValue);

    model_->onFreqMessage = [this](FreqCheck check) { ShowFreqMessage(check); };
    model_->onStored = [this] { main_.SyncChannelSelection(ChannelFollow::ReloadEdit); };
    // For a change in channel 5 of a column titled "Rx\nFreq", the undo step reads clChange with
    // "Rx Freq" and 5, since simplified() turns the line break into a space. A column id that is
    // not shown gives an empty title.
    model_->onChanged = [this](int n, int id) {
        const int column = model_->ColumnOf(id);
        const QString title =
            column >= 0 ? model_->Columns()[static_cast<std::size_t>(column)].title : QString();
        main_.RecordChange(HiddenText(this, "clChange").arg(title.simplified()).arg(n));
    };
    model_->onError = [this](const QString& text) {
        ShowMessageBox(state_, Q(state_.lang.Confirmation), text, kMsgOk, this);
    };
    // Moving the cursor selects a channel; a double click goes through ChValueDblClickCell.
    connect(ChValue->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { ChValueSelectCell(current); });
    connect(ChValue, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ChValueDblClickCell(index); });
}

TfChsInfo::~TfChsInfo() {
    // The grid goes with the window's children; its last cursor moves must not reach this window.
    ChValue->selectionModel()->disconnect(this);
    ChValue->disconnect(this);
    // A cell edit still open is stored as the grid goes, without messages to a window that is gone.
    model_->onFreqMessage = nullptr;
    model_->onStored = nullptr;
    model_->onChanged = nullptr;
    model_->onError = nullptr;
}

QComboBox* TfChsInfo::AddList(const char* name, const QStringList& items) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->addItems(items);
    box->hide();
    return box;
}

QString TfChsInfo::noneText() const {
    return clNone->text();
}

// Order matters: the language goes onto the hidden controls first, the none texts are read from
// them, the columns are built, and only then are the tone and call lists refilled, because
// refilling replaces the item 0 the none texts came from.
void TfChsInfo::FormShow() {
    ApplyLanguage(state_, this, false);
    clNone->setText(cxDQTv->itemText(0));
    // The call none text is parked in the tooltip because FillCallList clears cxCall and would
    // otherwise lose item 0.
    cxCall->setToolTip(cxCall->itemText(0));
    BuildColumns();
    const QString none = clNone->text();
    model_->SetNoneText(none);
    const QStringList tones = ToQ(FillToneList(S(none)));
    cxDQTv->clear();
    cxDQTv->addItems(tones);
    model_->SetToneList(tones);
    FillCallList(true);
    MoveTo(kWindowLeft, kWindowTop);
    RefreshAllRows();
    // Row 0, column 1 is the first data cell; ChValueSelectCell ignores column 0.
    selRow_ = 0;
    selCol_ = 1;
    if (model_->rowCount() > 0 && model_->columnCount() > 1) {
        // Placing the cursor on the first cell is not a choice of the user: the current channel stays.
        const QSignalBlocker block(ChValue->selectionModel());
        ChValue->setCurrentIndex(model_->index(selRow_, selCol_));
    }
}

// Only specification lines whose key starts with 'S' become columns. The key's third character is
// the alignment and its fifth the kind; a three-character key gets kind 0.
void TfChsInfo::BuildColumns() {
    std::vector<GridColumn> columns;
    const auto& lines = ChannelColumns();
    for (int r = 0; r < ColShow->rowCount(); ++r) {
        const std::string key = S(ColShow->item(r, 0)->text());
        if (key.empty() || key[0] != 'S') continue;
        GridColumn col;
        col.id = r + 1;
        col.alignment = key.size() > 2 ? key[2] : 0;
        col.kind = key.size() > 4 ? key[4] : 0;
        const std::string value = S(ColShow->item(r, 1)->text());
        col.width = ColumnWidth(value);
        col.title = Q(ColumnTitle(value));
        // Items come from the line's hidden list as the language left it; the tone and call lists
        // are skipped because the model receives those through SetToneList and the call memories.
        if (r < static_cast<int>(lines.size()) && *lines[static_cast<std::size_t>(r)].listControl) {
            const QString list = lines[static_cast<std::size_t>(r)].listControl;
            for (const QComboBox* box : lists_)
                if (box->objectName() == list && box != cxDQTv && box != cxCall) col.items = Items(box);
        }
        columns.push_back(std::move(col));
    }
    model_->SetColumns(std::move(columns));
    model_->SetLook({cxTailColor->palette().color(QPalette::WindowText),
                     QApplication::palette().color(QPalette::ToolTipBase),
                     QApplication::palette().color(QPalette::Button)});

    // A column is as wide as the language file says, or wider where its title needs more room
    // (titles of other languages are longer or shorter than the widths were chosen for).
    const QHeaderView* header = ChValue->horizontalHeader();
    const QFontMetrics titleMetrics = header->fontMetrics();
    // The header's text margin on both sides plus 2 pixels.
    const int titleMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    int width = 0;
    for (int c = 0; c < model_->columnCount(); ++c) {
        int w = model_->Columns()[static_cast<std::size_t>(c)].width;
        for (const QString& line : model_->Columns()[static_cast<std::size_t>(c)].title.split(QLatin1Char('\n')))
            w = std::max(w, titleMetrics.horizontalAdvance(line) + titleMargin);
        ChValue->setColumnWidth(c, w);
        width += w;
    }
    const int rows = model_->rowCount() + 1; // with the header row
    const int rowHeight = ChValue->verticalHeader()->defaultSectionSize();
    int height = this->height();
    // With 16 channels and a row height of 20, the height is 20 * 17 + 35 + 50 = 425; with other
    // counts the rows-only height replaces the current height only when it is smaller.
    if (state_.all.ChannelCount == kFullChannelCount) {
        height = rowHeight * rows + kHeaderHeight + kWindowMargin;
    } else {
        const int h = rowHeight * (rows - 1) + kHeaderHeight + kSmallWindowMargin;
        if (h < height) height = h;
    }
    resize(width + kWindowMargin, height);
    // Inside an MDI sub-window the frame is fitted to the new size as well.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->adjustSize();
}

// Moves the MDI frame when there is one; otherwise the widget moves only when it is a top-level
// window.
void TfChsInfo::MoveTo(int left, int top) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->move(left, top);
    else if (isWindow())
        move(left, top);
}

void TfChsInfo::RefreshChannelRow(int n) {
    model_->RefreshChannelRow(n);
}

void TfChsInfo::RefreshAllRows() {
    model_->RefreshAllRows();
}

// The model's previous memories are read before the new ones replace them, so stale call
// references can be found by comparing old and new; that is done only for call columns shown in
// the grid.
void TfChsInfo::FillCallList(bool noCheck) {
    const std::vector<int> old = model_->CallMemories();
    std::vector<int> memories = CallMemories(state_.all);
    // The none text saved in the tooltip by FormShow, or item 0 before FormShow ran.
    const QString none = cxCall->toolTip().isEmpty() ? cxCall->itemText(0) : cxCall->toolTip();
    cxCall->clear();
    cxCall->addItems(ToQ(CallListItems(memories, S(none))));
    model_->SetCallNoneText(none);
    model_->SetCallMemories(memories);
    if (!noCheck) {
        for (int code : {int(kFieldCall1), int(kFieldCall2)})
            if (model_->ColumnOf(code) >= 0) DropStaleCallReferences(state_.all, code, old, memories);
    }
    model_->RefreshAllRows();
}

void TfChsInfo::ChValueSelectCell(const QModelIndex& current) {
    // Cells of column 0 change neither the saved cell nor the channel; the main window is asked to
    // follow only when the channel actually changes.
    if (!current.isValid() || current.column() < 1) return;
    selRow_ = current.row();
    selCol_ = current.column();
    const int n = ChsInfoModel::ChannelOfRow(current.row());
    if (state_.all.CurrentChannel == n) return;
    state_.all.CurrentChannel = n;
    main_.SyncChannelSelection(ChannelFollow::ReloadEdit);
}

void TfChsInfo::ChValueDblClickCell(const QModelIndex& index) {
    // Only the column with id kColumnMore reacts; the edit window is shown, not just reloaded,
    // even when the channel was already current.
    if (!index.isValid() || model_->ColumnId(index.column()) != kColumnMore) return;
    state_.all.CurrentChannel = ChsInfoModel::ChannelOfRow(index.row());
    main_.SyncChannelSelection(ChannelFollow::ShowEdit);
}

// NotUsable shows the range error, every other check the out-of-range caution.
void TfChsInfo::ShowFreqMessage(FreqCheck check) {
    const std::string& text = check == FreqCheck::NotUsable ? state_.lang.ErrRange : state_.lang.OutRange;
    ShowMessageBox(state_, Q(state_.lang.Caution), Q(text), kMsgOk, this);
}

} // namespace kv::gui

namespace kv::gui {

// Messages are placed over the main window rather than this child.
void TfChsInfo::ShowText(const QString& text, int kind) {
    ShowMessageBox(state_, Q(state_.lang.Confirmation), text, kind, main_.mainWindow());
}

int TfChsInfo::CurrentRowChannel() const {
    const QModelIndex current = ChValue->currentIndex();
    // Without a grid cursor the stored current channel is used.
    return current.isValid() ? ChsInfoModel::ChannelOfRow(current.row()) : state_.all.CurrentChannel;
}

std::vector<int> TfChsInfo::SelectedChannels() const {
    std::vector<int> channels;
    for (const QModelIndex& index : ChValue->selectionModel()->selectedIndexes())
        channels.push_back(ChsInfoModel::ChannelOfRow(index.row()));
    // Several selected cells in one row count once: cells in the rows of channels 4, 2 and 4 give
    // {2, 4}.
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    if (channels.empty()) channels.push_back(CurrentRowChannel());
    return channels;
}

// Every language file is loaded on each call, so text copied in one language can be pasted back
// under another.
TableTexts TfChsInfo::MakeTableTexts() const {
    TableTexts texts;
    // Language files other than the current one: their titles, item names and none texts count too.
    std::vector<std::string> displayNames, fileNames;
    ListLanguages(state_.all, displayNames, fileNames);
    std::vector<IniFile> files;
    for (const std::string& name : fileNames)
        if (std::string path = LanguageFilePath(state_.all, name); !path.empty())
            files.push_back(IniFile::Load(path));
    const char* section = "fChsInfo";
    // Names are whitespace-simplified, empty ones dropped and duplicates kept once, in first-seen
    // order.
    auto addName = [](std::vector<std::string>& names, std::string name) {
        name = S(Q(name).simplified());
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    const auto& specs = ChannelColumns();
    for (const GridColumn& col : model_->Columns()) {
        TextColumn text;
        text.id = col.id;
        addName(text.titles, S(col.title));
        // Column id maps back to specification line id - 1; an id outside the specification keeps
        // only its current title and items.
        const ColumnSpec* spec = col.id >= 1 && col.id <= static_cast<int>(specs.size())
                                     ? &specs[static_cast<std::size_t>(col.id - 1)]
                                     : nullptr;
        if (spec) addName(text.titles, ColumnTitle(spec->value));
        for (const IniFile& file : files)
            if (auto value = file.Get(section, "ColShow." + std::to_string(col.id)))
                addName(text.titles, ColumnTitle(*value));
        // For item i the sources are the shown item, item i of the specification and the
        // <listControl>.i entry of each language file.
        for (int i = 0; i < col.items.size(); ++i) {
            std::vector<std::string> names;
            addName(names, S(col.items[i]));
            if (spec && i < static_cast<int>(spec->items.size()))
                addName(names, spec->items[static_cast<std::size_t>(i)]);
            for (const IniFile& file : files)
                if (spec && *spec->listControl)
                    if (auto value =
                            file.Get(section, std::string(spec->listControl) + "." + std::to_string(i)))
                        addName(names, *value);
            text.items.push_back(std::move(names));
        }
        texts.columns.push_back(std::move(text));
    }
    // None texts: the current one, English, and item 0 of the tone and call lists in every
    // language file.
    addName(texts.noneTexts, S(clNone->text()));
    addName(texts.noneTexts, "None");
    for (const IniFile& file : files)
        for (const char* key : {"cxDQTv.0", "cxCall.0"})
            if (auto value = file.Get(section, key)) addName(texts.noneTexts, *value);
    for (const QString& item : model_->ToneItems())
        texts.toneList.push_back(S(item));
    return texts;
}

void TfChsInfo::ChannelsChanged(const QString& label, int current) {
    state_.all.Modified = 1;
    model_->RefreshAllRows();
    // The cursor moves only to a channel that has a row, keeping the current column but never
    // column 0; the main window is synced and the undo step recorded in either case.
    if (current >= 1 && current <= model_->rowCount()) {
        const int column = std::max(1, ChValue->currentIndex().column());
        ChValue->setCurrentIndex(model_->index(ChsInfoModel::RowOfChannel(current), column));
        state_.all.CurrentChannel = current;
    }
    main_.SyncChannelSelection(ChannelFollow::ReloadEdit);
    main_.RecordChange(label);
}

void TfChsInfo::CopyRows() {
    QGuiApplication::clipboard()->setText(
        Q(ChannelsToText(state_.all, SelectedChannels(), MakeTableTexts())));
}

void TfChsInfo::PasteRows() {
    // Pasting starts at the current row's channel; PasteChannels applies nothing unless it accepts
    // the whole text.
    const int first = CurrentRowChannel();
    const PasteResult result =
        PasteChannels(state_.all, first, S(QGuiApplication::clipboard()->text()), MakeTableTexts());
    if (!result.applied) {
        // One message names everything that kept the paste from happening.
        QStringList lines;
        for (const PasteProblem& p : result.problems) {
            switch (p.kind) {
            case PasteProblem::Kind::NoTitles:
                lines << HiddenText(this, "clPasteNoTitles");
                break;
            case PasteProblem::Kind::BeyondLastChannel:
                lines << HiddenText(this, "clPasteBeyond")
                             .arg(p.rows)
                             .arg(first)
                             .arg(state_.all.ChannelCount - first + 1);
                break;
            case PasteProblem::Kind::UnknownColumn:
                lines << HiddenText(this, "clPasteColumn").arg(Q(p.title));
                break;
            case PasteProblem::Kind::BadCell:
                lines << HiddenText(this, "clPasteCell").arg(p.channel).arg(Q(p.title), Q(p.text));
                break;
            }
        }
        // The clPasteBad heading is added only when the first problem concerns a cell or column;
        // title and range problems stand on their own.
        const bool cells =
            !result.problems.empty() && (result.problems[0].kind == PasteProblem::Kind::BadCell ||
                                         result.problems[0].kind == PasteProblem::Kind::UnknownColumn);
        if (cells) lines.prepend(HiddenText(this, "clPasteBad"));
        ShowText(lines.join('\n'));
        return;
    }
    // Out-of-band frequencies are pasted anyway, followed by the caution.
    if (result.outOfBand) ShowFreqMessage(FreqCheck::OutOfBand);
    ChannelsChanged(HiddenText(this, "clPaste").arg(result.channels), first);
}

bool TfChsInfo::RunEditCommand(EditCommand command) {
    // While a cell is edited its keys belong to the cell's editor.
    if (static_cast<const ChsInfoView*>(ChValue)->editing()) return true;
    const int n = CurrentRowChannel();
    const int last = state_.all.ChannelCount;
    switch (command) {
    case EditCommand::Copy:
        CopyRows();
        return true;
    case EditCommand::Cut: {
        // Channels are taken before copying and clearing; the undo label counts them.
        const std::vector<int> channels = SelectedChannels();
        CopyRows();
        ClearChannels(state_.all, channels);
        ChannelsChanged(HiddenText(this, "clCut").arg(channels.size()), n);
        return true;
    }
    case EditCommand::Paste:
        PasteRows();
        return true;
    case EditCommand::Delete: {
        const std::vector<int> channels = SelectedChannels();
        // Clearing needs a yes; any other answer still reports the command as handled.
        if (ShowMessageBox(state_, Q(state_.lang.Confirmation),
                           HiddenText(this, "clAskClear").arg(channels.size()), kMsgYesNo,
                           main_.mainWindow()) != kResultYes)
            return true;
        ClearChannels(state_.all, channels);
        ChannelsChanged(HiddenText(this, "clClear").arg(channels.size()), n);
        return true;
    }
    case EditCommand::MoveUp:
    case EditCommand::MoveDown: {
        const bool up = command == EditCommand::MoveUp;
        const int other = up ? n - 1 : n + 1;
        // Moving past the first or last channel does nothing; otherwise the cursor follows the
        // channel to its new number.
        if (other < 1 || other > last) return true;
        SwapChannels(state_.all, n, other);
        ChannelsChanged(HiddenText(this, up ? "clMoveUp" : "clMoveDown").arg(n), other);
        return true;
    }
    case EditCommand::InsertChannel:
        // Insertion is refused when the last channel is in use; the message names that last
        // channel.
        if (!InsertChannel(state_.all, n)) {
            ShowText(HiddenText(this, "clInsertFull").arg(last));
            return true;
        }
        ChannelsChanged(HiddenText(this, "clInsert").arg(n), n);
        return true;
    case EditCommand::RemoveChannel:
        RemoveChannel(state_.all, n);
        ChannelsChanged(HiddenText(this, "clRemove").arg(n), n);
        return true;
    }
    // Reached only for a command the switch does not list.
    return false;
}

} // namespace kv::gui
