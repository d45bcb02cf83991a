/*
 * Shows the language display names in a drop-down list and keeps the matching file base names in a
 * hidden list at the same positions. Ok copies the chosen file name and index into the shared
 * state only when the choice differs from the current language, and sets changed_ for the caller.
 */
#include "dialogs/setlanguage.h"

#include "common/messagebox.h"
#include "config/language.h"
#include "dialogs/dialogutil.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::gui {

TfSetLanguage::TfSetLanguage(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    MakeFixedDialog(this, "fSetLanguage", "Language File Setup");
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(20, 20, 20, 12);
    outer->setSpacing(14);

    auto* row = new QHBoxLayout;
    auto* lbName = new QLabel("Language Mode: ", this);
    lbName->setObjectName("lbName");
    cbLanguage_ = new QComboBox(this);
    cbLanguage_->setObjectName("cbLanguage");
    // The items are the display names as ListLanguages gives them, never translated.
    SetItemTexts(cbLanguage_, ItemTexts::None);
    cbLanguage_->setMinimumWidth(170);
    row->addWidget(lbName);
    row->addWidget(cbLanguage_, 1);
    outer->addLayout(row);

    // File base names, by the position of their display names; never shown.
    language_ = new QListWidget(this);
    language_->setObjectName("Language");
    language_->hide();

    auto [buttons, btnOk] = AddOkCancel(this);
    outer->addWidget(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });

    std::vector<std::string> displayNames, fileNames;
    ListLanguages(state_.all, displayNames, fileNames);
    for (const auto& name : displayNames)
        cbLanguage_->addItem(Q(name));
    for (const auto& name : fileNames)
        language_->addItem(Q(name));
    ApplyLanguage(state_, this, false);
    // A stored id past the end of the list, such as 5 with three languages, leaves no item
    // selected.
    cbLanguage_->setCurrentIndex(state_.all.LanguageId < cbLanguage_->count() ? state_.all.LanguageId : -1);
}

void TfSetLanguage::btnOkClick() {
    // currentIndex is -1 when nothing is selected, which the first test rejects; picking the
    // current language again changes nothing.
    const int index = cbLanguage_->currentIndex();
    // A display name without a file name at its position cannot be chosen.
    if (index >= 0 && index != state_.all.LanguageId && index < language_->count()) {
        changed_ = true;
        state_.all.LanguageName = S(language_->item(index)->text());
        state_.all.LanguageId = index;
    }
    accept();
}

} // namespace kv::gui
