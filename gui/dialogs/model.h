// The model and band choice (Setup menu). It only records the choice; the main window applies it.
#pragma once

#include "common/appstate.h"

#include <QDialog>

class QComboBox;

namespace kv::gui {

class TfModel : public QDialog {
public:
    TfModel(AppState& state, QWidget* parent = nullptr);
    bool confirmed() const { return confirmed_; }
    QString modelText() const;
    QString bandText() const;
    // Refills the bands with those of the chosen model and selects its default band.
    void cbCopmutChange();

private:
    AppState& state_;
    QComboBox* cbCopmut_;
    QComboBox* cbPd_;
    bool confirmed_ = false;
};

} // namespace kv::gui
