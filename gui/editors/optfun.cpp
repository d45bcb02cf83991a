/*
 * Builds the optional function editor from the settings table's TfOptFun entries, laid out in one
 * group box with a Close button below. The shown controls follow kShownOrder and the hidden
 * entries come after them. The base editor's bound field list is then rebuilt in the table's
 * order, so loading and storing follow the table rather than the layout.
 */
#include "editors/optfun.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace kv::gui {

namespace {
constexpr const char* kWindowClass = "TfOptFun";
// The shown controls, top to bottom; the hidden ones follow in the settings table's order.
constexpr const char* kShownOrder[] = {"cxToneEs", "cxTxTEnd", "cxSqlLv", "cxTotSv", "cxTOTAv", "cxRxSav",
                                       "cxRxSal",  "cxWavsSv", "cx1750v", "cxTxDis", "cxSLEDTm"};
} // namespace

TfOptFun::TfOptFun(AppState& state, MainServices& main, QWidget* parent)
    : TfFieldEditor(state, main, parent, "fOptFun", "Optional Function") {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* group = new QGroupBox(QStringLiteral("Optional Function"), this);
    group->setObjectName("gpOptFun");
    auto* grid = new QGridLayout(group);
    const auto fields = FieldsOf(kWindowClass);
    // Controls are added in kShownOrder's order, not the table's. A name with no TfOptFun entry
    // adds nothing.
    for (const char* control : kShownOrder)
        for (const SettingField* f : fields)
            if (std::strcmp(f->control, control) == 0) AddField(grid, *f);
    // Entries flagged hidden are bound after the shown ones, so they take part in load and store
    // without a place in the visible order.
    for (const SettingField* f : fields)
        if (f->hidden) AddField(grid, *f);
    // Load and store run in the settings table's order.
    std::vector<BoundField> ordered;
    // For each table entry in turn, every bound field made from it is copied. For example,
    // cxSqlLv, added third, moves back to wherever the table lists it. A bound field whose entry
    // is not among these fields is left out of the rebuilt list.
    for (const SettingField* f : fields)
        for (const auto& b : fields_)
            if (b.field == f) ordered.push_back(b);
    fields_ = ordered;

    SetItemTexts(List("cxSqlLv"), ItemTexts::None);
    SetItemTexts(List("cxTotSv"), ItemTexts::FirstOnly);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeCloseButton());
    layout->addLayout(buttons);
}

} // namespace kv::gui
