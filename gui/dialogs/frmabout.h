// The about box: the application icon and up to nine lines of text from the language file. Any
// mouse button closes it.
#pragma once

#include "common/appstate.h"

#include <QDialog>

#include <array>

class QLabel;

namespace kv::gui {

class TfFrmAbout : public QDialog {
public:
    TfFrmAbout(AppState& state, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::array<QLabel*, 9> lines_{};
};

} // namespace kv::gui
