#include "channels/chsinfo.h"

#include "channels/chsinfo_delegate.h"
#include "channels/chsinfo_model.h"
#include "common/messagebox.h"

#include "codec/channel.h"
#include "codec/channel_edit.h"
#include "codec/columns.h"
#include "codec/tone.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPalette>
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
constexpr int kFullChannelCount = 16;
// Tag of a list whose item 0 only is translated.
constexpr int kTranslateFirstItemOnly = -3;

QStringList ToQ(const std::vector<std::string>& items) {
    QStringList out;
    for (const auto& s : items)
        out << Q(s);
    return out;
}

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
        if (!*line.listControl) continue;
        const QString name = line.listControl;
        bool known = false;
        for (const QComboBox* box : lists_)
            known = known || box->objectName() == name;
        if (!known) lists_.push_back(AddList(line.listControl, ToQ(line.items)));
    }
    for (QComboBox* box : lists_) {
        if (box->objectName() == "cxDQTv") cxDQTv = box;
        if (box->objectName() == "cxCall") cxCall = box;
    }
    cxDQTv->addItem("None");
    cxDQTv->setProperty("kvTag", kTranslateFirstItemOnly);
    cxCall->addItem("None");

    clNone = new QLabel("None", this);
    clNone->setObjectName("clNone");
    clNone->hide();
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
    ChValue->setSelectionMode(QAbstractItemView::SingleSelection);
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
    model_->onStored = [this] { main_.SyncChannelSelection(2); };
    model_->onError = [this](const QString& text) {
        ShowMessageBox(state_, Q(state_.lang.Confirmation), text, kMsgOk, this);
    };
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

void TfChsInfo::FormShow() {
    ApplyLanguage(state_, this, false);
    clNone->setText(cxDQTv->itemText(0));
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
    selRow_ = 0;
    selCol_ = 1;
    if (model_->rowCount() > 0 && model_->columnCount() > 1) {
        // Placing the cursor on the first cell is not a choice of the user: the current channel stays.
        const QSignalBlocker block(ChValue->selectionModel());
        ChValue->setCurrentIndex(model_->index(selRow_, selCol_));
    }
}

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

    int width = 0;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const int w = model_->Columns()[static_cast<std::size_t>(c)].width;
        ChValue->setColumnWidth(c, w);
        width += w;
    }
    const int rows = model_->rowCount() + 1; // with the header row
    const int rowHeight = ChValue->verticalHeader()->defaultSectionSize();
    int height = this->height();
    if (state_.all.ChannelCount == kFullChannelCount) {
        height = rowHeight * rows + kHeaderHeight + kWindowMargin;
    } else {
        const int h = rowHeight * (rows - 1) + kHeaderHeight + kSmallWindowMargin;
        if (h < height) height = h;
    }
    resize(width + kWindowMargin, height);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->adjustSize();
}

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

void TfChsInfo::FillCallList(bool noCheck) {
    const std::vector<int> old = model_->CallMemories();
    std::vector<int> memories = CallMemories(state_.all);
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
    if (!current.isValid() || current.column() < 1) return;
    selRow_ = current.row();
    selCol_ = current.column();
    const int n = ChsInfoModel::ChannelOfRow(current.row());
    if (state_.all.CurrentChannel == n) return;
    state_.all.CurrentChannel = n;
    main_.SyncChannelSelection(2);
}

void TfChsInfo::ChValueDblClickCell(const QModelIndex& index) {
    if (!index.isValid() || model_->ColumnId(index.column()) != kColumnMore) return;
    state_.all.CurrentChannel = ChsInfoModel::ChannelOfRow(index.row());
    main_.SyncChannelSelection(1);
}

void TfChsInfo::ShowFreqMessage(FreqCheck check) {
    const std::string& text = check == FreqCheck::NotUsable ? state_.lang.ErrRange : state_.lang.OutRange;
    ShowMessageBox(state_, Q(state_.lang.Caution), Q(text), kMsgOk, this);
}

} // namespace kv::gui
