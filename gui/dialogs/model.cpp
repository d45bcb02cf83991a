/*
 * Builds the model and band dialog, fills the model list from the model table and keeps the band
 * list in step with the chosen model. The constructor selects the stored model and band, falling
 * back to the first item of each. The change handler is connected only after that, so filling and
 * preselecting do not run it. The choice is read back through confirmed(), modelText() and
 * bandText().
 */
#include "dialogs/model.h"

#include "common/messagebox.h"
#include "dialogs/dialogutil.h"
#include "state/models.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kv::gui {

TfModel::TfModel(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    MakeFixedDialog(this, "fModel", "Model Information");
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setContentsMargins(20, 20, 20, 14);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);

    auto* label1 = new QLabel("Model Type: ", this);
    label1->setObjectName("Label1");
    auto* label2 = new QLabel("Frequency: ", this);
    label2->setObjectName("Label2");
    cbCopmut_ = new QComboBox(this);
    cbCopmut_->setObjectName("cbCopmut");
    // The items are model and band names from the table, so the language file must not replace
    // them.
    SetItemTexts(cbCopmut_, ItemTexts::None);
    cbCopmut_->setMinimumWidth(190);
    cbPd_ = new QComboBox(this);
    cbPd_->setObjectName("cbPd");
    SetItemTexts(cbPd_, ItemTexts::None);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(cbCopmut_, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(cbPd_, 1, 1);

    auto [buttons, btnOk] = AddOkCancel(this);
    grid->addWidget(buttons, 2, 0, 1, 2);
    // Only Ok sets confirmed_; Cancel or closing the window leaves it false.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        confirmed_ = true;
        accept();
    });

    ApplyLanguage(state_, this, false);
    for (const std::string& name : ModelTable().FillNames())
        cbCopmut_->addItem(Q(name));
    // Selecting an item here does not run cbCopmutChange yet, hence the explicit call on the next
    // line.
    if (!SelectText(cbCopmut_, Q(state_.all.ModelName))) cbCopmut_->setCurrentIndex(0);
    cbCopmutChange();
    if (!SelectText(cbPd_, Q(state_.all.BandText))) cbPd_->setCurrentIndex(0);
    connect(cbCopmut_, &QComboBox::currentIndexChanged, this, [this] { cbCopmutChange(); });
}

void TfModel::cbCopmutChange() {
    cbPd_->clear();
    // An unknown model name leaves the band list empty.
    const TModelType* model = ModelTable().FindByName(S(cbCopmut_->currentText()));
    if (!model) return;
    for (const std::string& band : model->Bands)
        cbPd_->addItem(Q(band));
    // A default band the model does not list falls back to its first band.
    if (!SelectText(cbPd_, Q(model->DefaultBand))) cbPd_->setCurrentIndex(0);
}

QString TfModel::modelText() const {
    return cbCopmut_->currentText();
}
QString TfModel::bandText() const {
    return cbPd_->currentText();
}

} // namespace kv::gui
