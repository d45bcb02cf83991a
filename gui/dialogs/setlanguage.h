// The language choice (Setup menu). OK with another language sets LanguageName and LanguageId;
// the main window then loads the texts and translates itself.
#pragma once

#include "common/appstate.h"

#include <QDialog>

class QComboBox;
class QListWidget;

namespace kv::gui {

class TfSetLanguage : public QDialog {
public:
    TfSetLanguage(AppState& state, QWidget* parent = nullptr);
    bool changed() const { return changed_; }
    void btnOkClick();

private:
    AppState& state_;
    QComboBox* cbLanguage_;
    QListWidget* language_;
    bool changed_ = false;
};

} // namespace kv::gui
