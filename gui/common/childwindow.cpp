/*
 * Base of the MDI child windows. The first showing runs FormShow once and records the largest size
 * set during it, which sizeHint then reports to the MDI frame. RecordChange turns a control into
 * an undo label plus a merge key. ControlLabel tries a button's own text, then the label in column
 * 0 of the control's grid row, then the window title.
 */
#include "common/childwindow.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>

namespace kv::gui {

TfChildWindow::TfChildWindow(AppState& state, MainServices& main, QWidget* parent)
    : QWidget(parent), state_(state), main_(main) {}

void TfChildWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        inFormShow_ = true;
        // inFormShow_ brackets the call so that resizeEvent counts only the sizes FormShow sets;
        // later showings after a hide skip both.
        FormShow();
        inFormShow_ = false;
    }
}

void TfChildWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Width and height grow separately: resizes to 400x300 then 380x320 leave chosenSize_ at
    // 400x320.
    if (inFormShow_) chosenSize_ = chosenSize_.expandedTo(event->size());
}

QSize TfChildWindow::sizeHint() const {
    const QSize wish = QWidget::sizeHint();
    return chosenSize_.isValid() ? wish.expandedTo(chosenSize_) : wish;
}

} // namespace kv::gui

namespace kv::gui {

QString TfChildWindow::ControlLabel(const QWidget* control) const {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text().remove('&').trimmed();
    const QWidget* parent = control ? control->parentWidget() : nullptr;
    if (auto* grid = parent ? qobject_cast<QGridLayout*>(parent->layout()) : nullptr) {
        const int at = grid->indexOf(const_cast<QWidget*>(control));
        int row = 0, column = 0, rows = 0, columns = 0;
        if (at >= 0) grid->getItemPosition(at, &row, &column, &rows, &columns);
        // A control in column 0, or one not found in the grid, has no label to its left and falls
        // through to the window title.
        QLayoutItem* left = at >= 0 && column > 0 ? grid->itemAtPosition(row, 0) : nullptr;
        if (const auto* label = left ? qobject_cast<const QLabel*>(left->widget()) : nullptr)
            return label->text().remove('&').trimmed();
    }
    return windowTitle();
}

void TfChildWindow::RecordChange(const QWidget* control) {
    // The merge key joins the window's and the control's object names, e.g. W and C give W/C, so
    // consecutive changes through one control merge; a null control gives W/.
    main_.RecordChange(ControlLabel(control),
                       objectName() + '/' + (control ? control->objectName() : QString()));
}

} // namespace kv::gui
