/*
 * Edits the functions of up to three keys and the long-press time by reading and writing setting
 * bytes directly. Function choices come from two hidden tables whose text column the language file
 * translates; each list item carries the function's row index, which is the code stored in the
 * key's byte. FormShow raises Loading, translates, fills the lists for the model, loads the bytes
 * and hides key groups beyond KeyCount. Every list change goes through ComborPropertiesChange to
 * StoreSettings, which rewrites all the key bytes.
 */
#include "editors/keyfun.h"

#include "common/messagebox.h"
#include "editors/editor_common.h"
#include "state/settings_table.h"
#include "state/tall.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::gui {

namespace {

// Setting bytes of the keys: short and long press of SK1, SK2 and TK.
constexpr std::uint8_t kShortByte[3] = {26, 28, 30};
// Index k in both arrays is key SK1, SK2, TK for k = 0, 1, 2.
constexpr std::uint8_t kLongByte[3] = {27, 29, 31};
constexpr int kModelLetterPosition = 6;

// The model's seventh identifier character, used to choose the functions offered; '\0' when the
// identifier is shorter.
char ModelLetter(const TALL& all) {
    return all.ModelIdent.size() > kModelLetterPosition ? all.ModelIdent[kModelLetterPosition] : '\0';
}

} // namespace

TfKeyFun::TfKeyFun(AppState& state, MainServices& main, QWidget* parent)
    : TfChildWindow(state, main, parent) {
    setObjectName("fKeyFun");
    setWindowTitle(QStringLiteral("Key Function"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* pKeySlv = new QGroupBox(QStringLiteral("Key Function"), this);
    pKeySlv->setObjectName("pKeySlv");
    auto* timeGrid = new QGridLayout(pKeySlv);
    cxKeyTs = MakeList(this, "cxKeyTs", LongPressTimes(), ItemTexts::None);
    timeGrid->addWidget(MakeLabel(this, "clKeyTs", QStringLiteral("Long Press[s]")), 0, 0);
    timeGrid->addWidget(cxKeyTs, 0, 1);
    connect(cxKeyTs, &QComboBox::currentIndexChanged, this, [this] {
        ComborPropertiesChange();
        RecordChange(cxKeyTs);
    });
    layout->addWidget(pKeySlv);

    // Top to bottom: TK, SK1, SK2.
    const char* groupNames[3] = {"pKey1", "pKey2", "pKey3"};
    // Groups are built SK1, SK2, TK with names pKey1 to pKey3 and lists cxKeyS1 to cxKeyS3 and
    // cxKeyL1 to cxKeyL3, then added to the layout in another order.
    const char* groupCaptions[3] = {"SK1", "SK2", "TK"};
    std::array<QGroupBox*, 3> groups{};
    for (int k = 0; k < 3; ++k) {
        groups[k] = new QGroupBox(QString::fromLatin1(groupCaptions[k]), this);
        groups[k]->setObjectName(groupNames[k]);
        auto* grid = new QGridLayout(groups[k]);
        const QString n = QString::number(k + 1);
        // The lists start empty; FillFunctionLists fills them once the tables are translated.
        shortLists_[k] = MakeList(this, "cxKeyS" + n, {}, ItemTexts::None);
        longLists_[k] = MakeList(this, "cxKeyL" + n, {}, ItemTexts::None);
        grid->addWidget(MakeLabel(this, "clKeyS" + n, QStringLiteral("Short press")), 0, 0);
        grid->addWidget(shortLists_[k], 0, 1);
        grid->addWidget(MakeLabel(this, "clKeyL" + n, QStringLiteral("Long press")), 1, 0);
        grid->addWidget(longLists_[k], 1, 1);
        for (QComboBox* list : {shortLists_[k], longLists_[k]}) {
            list->setMinimumContentsLength(20);
            connect(list, &QComboBox::currentIndexChanged, this, [this, list] {
                ComborPropertiesChange();
                RecordChange(list);
            });
        }
    }
    // Kept so FormShow can hide SK2 and TK on radios with fewer keys.
    pKey2 = groups[1];
    pKey3 = groups[2];
    layout->addWidget(groups[2]);
    layout->addWidget(groups[0]);
    layout->addWidget(groups[1]);

    FunShort = MakeFunctionTable("FunShort", false);
    FunSlong = MakeFunctionTable("FunSlong", true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* btnCancel = new QPushButton(QStringLiteral("&Close"), this);
    btnCancel->setObjectName("btnCancel");
    connect(btnCancel, &QPushButton::clicked, this, [this] { CloseChild(this); });
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
}

// Row r of the table is row r of the function list, so FillFunctionLists can take the translated
// text of row r from column 1.
QTableWidget* TfKeyFun::MakeFunctionTable(const char* name, bool longPress) {
    const auto& rows = longPress ? kv::FunSlong() : kv::FunShort();
    auto* table = new QTableWidget(static_cast<int>(rows.size()), 2, this);
    table->setObjectName(name);
    table->setProperty("kvValueList", true);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        table->setItem(r, 0, new QTableWidgetItem(QString::fromLatin1(rows[r].letters)));
        table->setItem(r, 1, new QTableWidgetItem(QString::fromUtf8(rows[r].text)));
    }
    table->hide();
    return table;
}

void TfKeyFun::FormShow() {
    MoveToOpeningPlace(this);
    Loading = true;
    ApplyLanguage(state_, this, false);
    FillFunctionLists();
    LoadSettings();
    // KeyCount 1 shows only SK1, 2 shows SK1 and SK2, 3 shows all three.
    pKey2->setVisible(state_.all.KeyCount > 1);
    pKey3->setVisible(state_.all.KeyCount > 2);
    Loading = false;
    ready_ = true;
}

void TfKeyFun::ReloadFromImage() {
    // Before its first showing the window has nothing to show; that showing loads it.
    if (!ready_) return;
    Loading = true;
    LoadSettings();
    Loading = false;
}

// Rows not offered for the model are skipped, so an item's position can differ from its code: with
// row 2 skipped, row 3 becomes item 2 with data 3.
void TfKeyFun::FillFunctionLists() {
    const char letter = ModelLetter(state_.all);
    auto fill = [letter](const std::vector<KeyFunction>& rows, const QTableWidget* table,
                         const std::array<QComboBox*, 3>& lists) {
        for (QComboBox* list : lists)
            list->clear();
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            if (!OfferedFor(rows[r], letter)) continue;
            const QString text = table->item(r, 1)->text();
            for (QComboBox* list : lists)
                list->addItem(text, r);
        }
    };
    fill(kv::FunShort(), FunShort, shortLists_);
    fill(kv::FunSlong(), FunSlong, longLists_);
}

// A code not in the list shows the first item, and a later store of any list writes that item's
// code; an empty list shows nothing.
void TfKeyFun::ShowFunction(QComboBox* list, int code) {
    const int index = list->findData(code);
    list->setCurrentIndex(index >= 0 ? index : (list->count() > 0 ? 0 : -1));
}

// -1 means no selection, which StoreSettings leaves unwritten.
int TfKeyFun::FunctionCode(const QComboBox* list) {
    return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
}

void TfKeyFun::LoadSettings() {
    TALL& all = state_.all;
    const std::uint8_t time = SettingGet(all, kLongPressTimeByte, 0xFF);
    // The time byte is the list index; a value beyond the items leaves the list empty.
    cxKeyTs->setCurrentIndex(time < cxKeyTs->count() ? time : -1);
    if (all.KeyCount == 1) {
        // One key: the second key copies the first key's short press.
        const std::uint8_t code = SettingGet(all, kShortByte[0], 0xFF);
        ShowFunction(shortLists_[0], code);
        // The copy is written into the image during loading itself; SK2's long press and TK are
        // not loaded in this case.
        SettingSet(all, kShortByte[1], 0xFF, code);
        ShowFunction(shortLists_[1], code);
        ShowFunction(longLists_[0], SettingGet(all, kLongByte[0], 0xFF));
        return;
    }
    for (int k = 0; k < 3; ++k)
        ShowFunction(shortLists_[k], SettingGet(all, kShortByte[k], 0xFF));
    for (int k = 0; k < 3; ++k)
        ShowFunction(longLists_[k], SettingGet(all, kLongByte[k], 0xFF));
}

void TfKeyFun::StoreSettings() {
    TALL& all = state_.all;
    auto put = [&all](std::uint8_t n, int value) {
        // A list without a selection keeps the stored byte.
        if (value >= 0) SettingSet(all, n, 0xFF, static_cast<std::uint8_t>(value));
    };
    // The long-press time is stored as the selected index.
    put(kLongPressTimeByte, cxKeyTs->currentIndex());
    // With one key only SK1's two bytes and SK2's short-press byte are written, the latter with
    // SK1's code.
    if (all.KeyCount == 1) {
        const int code = FunctionCode(shortLists_[0]);
        put(kShortByte[0], code);
        put(kShortByte[1], code);
        put(kLongByte[0], FunctionCode(longLists_[0]));
    } else {
        for (int k = 0; k < 3; ++k)
            put(kShortByte[k], FunctionCode(shortLists_[k]));
        for (int k = 0; k < 3; ++k)
            put(kLongByte[k], FunctionCode(longLists_[k]));
    }
    all.Modified = 1;
}

void TfKeyFun::ComborPropertiesChange() {
    if (Loading) return;
    StoreSettings();
}

} // namespace kv::gui
