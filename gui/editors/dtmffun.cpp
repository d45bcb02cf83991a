/*
 * Builds the three-page DTMF editor: Encode holds timing lists and the PTT ID codes, Decode holds
 * the ID code, decoder settings and the stun and kill codes, and the third page is the autodial
 * memory grid. Setting-table lists and check boxes go through the TfFieldEditor base, which stores
 * every bound field on each change. Code edits store on editingFinished through StoreCode, and
 * memory cells store on itemChanged through StoreMemory. FormShow applies the language, then
 * PrepareLists builds the grid from the translated header labels, then LoadSettings fills
 * everything. The Loading flag stops the change handlers while values are loaded or rewritten.
 */
#include "editors/dtmffun.h"

#include "codec/dtmf.h"
#include "codec/numtext.h"
#include "common/messagebox.h"
#include "state/tall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

namespace kv::gui {

namespace {

// Column widths of the memory grid; its minimum width adds 30 for the frame, 50 + 250 + 30 = 330.
constexpr int kNumberColumnWidth = 50;
constexpr int kCodeColumnWidth = 250;
constexpr int kHeaderHeight = 23;

// Controls of each group, top to bottom.
constexpr const char* kEncodeOrder[] = {"cxRate",  "cxFiSv", "cxFiDv", "cxEfSv",
                                        "cxDCode", "cxTxDv", "cxBeep"};
// The ID code row goes above these controls in the Decode group.
constexpr const char* kDecodeOrder[] = {"cxGroup",   "cxAuReset", "cxTxYs", "cxRxDv", "cxDeTs",
                                        "cxIDReset", "cxAbcd",    "cxIdEs", "cxIDAck"};
constexpr const char* kStunOrder[] = {"cxStunSw"};

// Linear search of the code table; null when no code has the tag, and StoreCode then stores no
// code but still sets Modified.
const DtmfCode* CodeOfTag(int tag) {
    for (const auto& c : DtmfCodes())
        if (c.tag == tag) return &c;
    return nullptr;
}

// Upper-case text editor of the memory cells with the key filter of the code edits.
class MemoryDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Each code cell is edited in a centred line edit that accepts only DTMF keys, up to
    // kDtmfCodeDigits of them, with letters upper-cased by the validator.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignCenter);
        edit->setValidator(new DigitValidator(kDtmfKeys, kDtmfCodeDigits, edit));
        return edit;
    }
};

} // namespace

TfDtmfFun::TfDtmfFun(AppState& state, MainServices& main, QWidget* parent)
    : TfFieldEditor(state, main, parent, "fDtmfFun", "DTMF Function") {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* pages = new QTabWidget(this);
    pages->setObjectName("pcDtmf");
    // The settings table's fields of this window class; addGroupFields picks from them by control
    // name.
    const auto fields = FieldsOf("TfDtmfFun");
    // Rows follow the order array, not the table, so a control missing from the table adds no row,
    // and a control listed twice in the table adds two.
    auto addGroupFields = [&](QGridLayout* grid, auto& order) {
        for (const char* control : order)
            for (const SettingField* f : fields)
                if (std::strcmp(f->control, control) == 0) AddField(grid, *f);
    };
    // The label's name drops the first two characters of the control name, so "cxIDCode" gets the
    // label "clIDCode"; name must have at least two characters.
    auto addCodeRow = [&](QGridLayout* grid, const char* name, const char* label, int tag, bool idCode) {
        const int row = grid->rowCount();
        grid->addWidget(MakeLabel(this, QString("cl") + (name + 2), QString::fromUtf8(label)), row, 0);
        grid->addWidget(MakeCodeEdit(name, tag, idCode), row, 1);
    };

    // Page "Encode".
    auto* tsEncode = new QWidget;
    tsEncode->setObjectName("tsEncode");
    auto* encodeLayout = new QVBoxLayout(tsEncode);
    auto* gpEncode = new QGroupBox(QStringLiteral("Encode"), tsEncode);
    gpEncode->setObjectName("gpEncode");
    addGroupFields(new QGridLayout(gpEncode), kEncodeOrder);
    auto* gpPttId = new QGroupBox(QStringLiteral("PTT ID"), tsEncode);
    gpPttId->setObjectName("gpPttId");
    auto* pttGrid = new QGridLayout(gpPttId);
    // Codes with tags up to 2 are the PTT ID codes; tag 3 is the ID code, placed on the Decode
    // page.
    for (const auto& c : DtmfCodes())
        if (c.tag <= 2) addCodeRow(pttGrid, c.control, c.label, c.tag, false);
    encodeLayout->addWidget(gpEncode);
    encodeLayout->addWidget(gpPttId);
    encodeLayout->addStretch();
    pages->addTab(tsEncode, QStringLiteral("Encode"));

    // Page "Decode".
    auto* tsDecode = new QWidget;
    tsDecode->setObjectName("tsDecode");
    auto* decodeLayout = new QVBoxLayout(tsDecode);
    auto* gpDecode = new QGroupBox(QStringLiteral("Decode"), tsDecode);
    gpDecode->setObjectName("gpDecode");
    auto* decodeGrid = new QGridLayout(gpDecode);
    // The ID code takes decimal digits only, up to kIdCodeMaxTyped of them.
    addCodeRow(decodeGrid, "cxIDCode", "ID Code", kTagIdCode, true);
    addGroupFields(decodeGrid, kDecodeOrder);
    auto* gpStun = new QGroupBox(QStringLiteral("Stunned/killed"), tsDecode);
    gpStun->setObjectName("gpStun");
    auto* stunGrid = new QGridLayout(gpStun);
    for (const auto& c : DtmfCodes())
        if (c.tag >= 4) addCodeRow(stunGrid, c.control, c.label, c.tag, false);
    addGroupFields(stunGrid, kStunOrder);
    decodeLayout->addWidget(gpDecode);
    decodeLayout->addWidget(gpStun);
    decodeLayout->addStretch();
    pages->addTab(tsDecode, QStringLiteral("Decode"));

    // Page "Autodial Memory".
    auto* tsMemory = new QWidget;
    tsMemory->setObjectName("tsMemory");
    auto* memoryLayout = new QVBoxLayout(tsMemory);
    // One row per memory, row r holding memory r + 1; only the code column gets the key filter.
    ChValue = new QTableWidget(kAutodialCount, 2, tsMemory);
    ChValue->setObjectName("ChValue");
    ChValue->setItemDelegateForColumn(1, new MemoryDelegate(ChValue));
    ChValue->verticalHeader()->hide();
    ChValue->setSelectionMode(QAbstractItemView::SingleSelection);
    memoryLayout->addWidget(ChValue);
    pages->addTab(tsMemory, QStringLiteral("Autodial Memory"));

    // Hidden labels carrying the memory grid's header texts and its number colour.
    clNo_ = AddHiddenText(this, "clNo", QStringLiteral("No."));
    clCode_ = AddHiddenText(this, "clCode", QStringLiteral("Autodial Memory"));

    // Load and store run in the settings table's order.
    std::vector<BoundField> ordered;
    // AddField appended fields_ in display order; this rebuilds it by walking the table and taking
    // the bound entry of each table field, so table fields without a control are skipped.
    for (const SettingField* f : fields)
        for (const auto& b : fields_)
            if (b.field == f) ordered.push_back(b);
    fields_ = ordered;
    // These lists get only their first item's text translated; the purely numeric lists that
    // follow get none.
    SetItemTexts(List("cxAuReset"), ItemTexts::FirstOnly);
    SetItemTexts(List("cxTxDv"), ItemTexts::FirstOnly);
    for (const char* numbers : {"cxRate", "cxFiSv", "cxFiDv", "cxEfSv", "cxRxDv"})
        SetItemTexts(List(numbers), ItemTexts::None);

    layout->addWidget(pages);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeCloseButton());
    layout->addLayout(buttons);

    // itemChanged also fires for text set by the code; ChValueEditCellDone ignores it while
    // Loading and for the number column.
    connect(ChValue, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { ChValueEditCellDone(item); });
}

// The edit is registered in codeEdits_ under its tag, which indexes a six-element array, so tags
// must stay within 0..5.
QLineEdit* TfDtmfFun::MakeCodeEdit(const QString& name, int tag, bool idCode) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    const int maxLength = idCode ? kIdCodeMaxTyped : kDtmfCodeDigits;
    edit->setMaxLength(maxLength);
    edit->setValidator(new DigitValidator(idCode ? kDecimalKeys : kDtmfKeys, maxLength, edit));
    // Enter or leaving the edit stores a code the user changed.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, tag] {
        // editingFinished fires on every Enter or focus loss; comparing with the shown text keeps
        // an untouched edit from setting Modified or recording a change.
        if (Loading || edit->text() == shownCodes_[tag]) return;
        StoreCode(tag);
        RecordChange(edit);
    });
    codeEdits_[tag] = edit;
    return edit;
}

// setText cuts text beyond the edit's maximum length, so the stored copy is read back from the
// edit to match the later comparison exactly.
void TfDtmfFun::ShowCode(int tag, const QString& text) {
    codeEdits_[tag]->setText(text);
    shownCodes_[tag] = codeEdits_[tag]->text();
}

// Runs after the language texts were applied, so the grid header takes translated texts.
void TfDtmfFun::PrepareLists() {
    BuildMemoryGrid();
}

// Number cells are only enabled, neither selectable nor editable; code cells keep the default
// editable flags.
void TfDtmfFun::BuildMemoryGrid() {
    const QColor numberColour(Qt::blue);
    ChValue->setHorizontalHeaderLabels({clNo_->text(), clCode_->text()});
    // The header items exist because setHorizontalHeaderLabels has just created them.
    for (int c = 0; c < 2; ++c) ChValue->horizontalHeaderItem(c)->setForeground(numberColour);
    ChValue->horizontalHeader()->setFixedHeight(kHeaderHeight);
    ChValue->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ChValue->setColumnWidth(0, kNumberColumnWidth);
    ChValue->setColumnWidth(1, kCodeColumnWidth);
    ChValue->setMinimumWidth(kNumberColumnWidth + kCodeColumnWidth + 30);
    for (int r = 0; r < kAutodialCount; ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(Qt::ItemIsEnabled);
        number->setTextAlignment(Qt::AlignCenter);
        number->setForeground(numberColour);
        ChValue->setItem(r, 0, number);
        auto* code = new QTableWidgetItem;
        code->setTextAlignment(Qt::AlignCenter);
        ChValue->setItem(r, 1, code);
    }
}

// Callers run this with Loading set, so the texts written into code edits and cells store nothing
// back.
void TfDtmfFun::LoadSettings() {
    const TALL& all = state_.all;
    LoadFields();
    for (const auto& c : DtmfCodes())
        ShowCode(c.tag, Q(DtmfCodeText(all, c)));
    ShowCode(kTagIdCode, Q(IdCodeText(all)));
    for (int m = 1; m <= kAutodialCount; ++m)
        if (QTableWidgetItem* item = ChValue->item(m - 1, 1)) item->setText(Q(AutodialText(all, m)));
}

// Loading is raised while the edit is rewritten so the change handlers ignore the rewrite; a call
// made while already Loading does nothing.
void TfDtmfFun::StoreCode(int tag) {
    if (Loading) return;
    Loading = true;
    TALL& all = state_.all;
    QLineEdit* edit = codeEdits_[tag];
    std::string t = S(edit->text().trimmed().toUpper());
    if (tag == kTagIdCode) {
        // The ID code edit shows the text StoreIdCode returns rather than what was typed.
        ShowCode(tag, Q(StoreIdCode(all, t)));
    } else if (const DtmfCode* code = CodeOfTag(tag)) {
        StoreDtmfCode(all, *code, t);
        // The edit shows at most kDtmfCodeDigits characters of the trimmed, upper-cased text.
        ShowCode(tag, Q(t.substr(0, kDtmfCodeDigits)));
    }
    // Set after either branch, and also when no code has the tag.
    all.Modified = 1;
    Loading = false;
}

// Row r of the grid holds memory r + 1.
void TfDtmfFun::ChValueEditCellDone(QTableWidgetItem* item) {
    if (Loading || item->column() != 1) return;
    StoreMemory(item->row() + 1);
}

// The cell text is trimmed, upper-cased and cut to kDtmfCodeDigits characters before it is stored.
void TfDtmfFun::StoreMemory(int m) {
    TALL& all = state_.all;
    QTableWidgetItem* item = ChValue->item(m - 1, 1);
    const std::string t = S(item->text().trimmed().toUpper()).substr(0, kDtmfCodeDigits);
    StoreAutodial(all, m, t);
    all.Modified = 1;
    // Writing the normalised text back raises itemChanged again; Loading makes that call return at
    // once instead of storing the same memory a second time.
    Loading = true;
    item->setText(Q(t));
    Loading = false;
    // Channels' call lists offer the memories in use.
    main_.RefreshChildren(Refresh::AllRows);
    // Recorded after the image and the other windows were updated.
    RecordChange(ChValue);
}

} // namespace kv::gui
