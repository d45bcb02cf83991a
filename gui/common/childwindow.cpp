#include "common/childwindow.h"

#include <QResizeEvent>

namespace kv::gui {

TfChildWindow::TfChildWindow(AppState& state, MainServices& main, QWidget* parent)
    : QWidget(parent), state_(state), main_(main) {}

void TfChildWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        inFormShow_ = true;
        FormShow();
        inFormShow_ = false;
    }
}

void TfChildWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (inFormShow_) chosenSize_ = chosenSize_.expandedTo(event->size());
}

QSize TfChildWindow::sizeHint() const {
    const QSize wish = QWidget::sizeHint();
    return chosenSize_.isValid() ? wish.expandedTo(chosenSize_) : wish;
}

} // namespace kv::gui
