#include "editors/scanfun.h"

#include "state/tall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace kv::gui {

namespace {
constexpr const char* kLists[] = {"cxScanRate", "cxScanRxBv", "cxScanTxBv", "cxScanBkCh", "cxScanPriv"};
// Shown top to bottom; the scan function flag is added last and stays hidden.
constexpr const char* kShownOrder[] = {"cxScanPriv", "cxScanBkCh", "cxScanRate",
                                       "cxScanRxBv", "cxScanTxBv", "cxScanEn"};
} // namespace

TfScanFun::TfScanFun(AppState& state, MainServices& main, QWidget* parent)
    : TfFieldEditor(state, main, parent, "fScanFun", "Scan Information") {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* group = new QGroupBox(QStringLiteral("Scan Information"), this);
    group->setObjectName("gpScanInfo");
    auto* grid = new QGridLayout(group);
    const auto fields = FieldsOf("TfScanFun");
    for (const char* control : kShownOrder)
        for (const SettingField* f : fields)
            if (std::strcmp(f->control, control) == 0) AddField(grid, *f);
    SetItemTexts(List("cxScanPriv"), ItemTexts::FirstOnly);
    connect(Check("cxScanEn"), &QCheckBox::toggled, this, [this] { cxScanSPropertiesChange(); });
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeCloseButton());
    layout->addLayout(buttons);
}

void TfScanFun::FillPriorityList() {
    QComboBox* list = List("cxScanPriv");
    while (list->count() > 1)
        list->removeItem(list->count() - 1);
    for (int ch = 1; ch <= state_.all.ChannelCount; ++ch)
        list->addItem(QString::number(ch));
}

void TfScanFun::LoadSettings() {
    FillPriorityList();
    LoadFields();
    // The priority list holds one item per channel of the model, which may be more than the
    // settings table's items: the stored channel is selected by the list itself.
    for (const auto& b : fields_)
        if (b.list && std::strcmp(b.field->control, "cxScanPriv") == 0)
            SelectQuietly(b.list, SettingGet(state_.all, b.field->n, b.field->mask));
    cxScanSPropertiesChange();
}

void TfScanFun::cxScanSPropertiesChange() {
    const bool on = Check("cxScanEn")->isChecked();
    for (const char* name : kLists)
        List(name)->setEnabled(on);
}

} // namespace kv::gui
