/*
 * Builds the VOX editor from the settings table's TfVoxFun entries in one group box with a Close
 * button. It keeps the three VOX lists enabled only while the cxVoxEn check box is set.
 */
#include "editors/voxfun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::gui {

namespace {
constexpr const char* kLists[] = {"cxVoxLv", "cxVoxDv", "cxVoxRs"};
}

TfVoxFun::TfVoxFun(AppState& state, MainServices& main, QWidget* parent)
    : TfFieldEditor(state, main, parent, "fVoxFun", "Vox Function") {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* group = new QGroupBox(QStringLiteral("Vox Function"), this);
    group->setObjectName("gpVoxFun");
    auto* grid = new QGridLayout(group);
    AddFields(grid, "TfVoxFun");
    SetItemTexts(List("cxVoxLv"), ItemTexts::FirstOnly);
    // A user toggle updates the lists' enabled state at once.
    connect(Check("cxVoxEn"), &QCheckBox::toggled, this, [this] { cxVoxSPropertiesChange(); });
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeCloseButton());
    layout->addLayout(buttons);
}

void TfVoxFun::LoadSettings() {
    // Loading may leave the check box's state unchanged, and then no toggled signal fires. The
    // explicit call below brings the lists in line with the loaded value.
    LoadFields();
    cxVoxSPropertiesChange();
}

void TfVoxFun::cxVoxSPropertiesChange() {
    const bool on = Check("cxVoxEn")->isChecked();
    for (const char* name : kLists)
        List(name)->setEnabled(on);
}

} // namespace kv::gui
