#include "common/childwindow.h"

namespace kv::gui {

TfChildWindow::TfChildWindow(AppState& state, MainServices& main, QWidget* parent)
    : QWidget(parent), state_(state), main_(main) {
}

void TfChildWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

} // namespace kv::gui
