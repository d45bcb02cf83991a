// Base of the MDI child windows (editors, channel grid, radio information).
#pragma once

#include "common/appstate.h"
#include "common/mainservices.h"

#include <QWidget>

namespace kv::gui {

// Commands of the Edit menu that act on the channels of the active window.
enum class EditCommand { Cut, Copy, Paste, Delete, MoveUp, MoveDown, InsertChannel, RemoveChannel };

class TfChildWindow : public QWidget {
    Q_OBJECT
  public:
    TfChildWindow(AppState& state, MainServices& main, QWidget* parent = nullptr);
    virtual ChildKind kind() const = 0;
    // Re-reads the image into the controls (editors: their LoadSettings; grid: every row).
    virtual void ReloadFromImage() {}
    // Shows the image again after undo or redo, without changing it (default: ReloadFromImage).
    virtual void ShowImage() { ReloadFromImage(); }
    // Runs an Edit menu command on the window's channels; false when the window has none.
    virtual bool RunEditCommand(EditCommand command) {
        (void)command;
        return false;
    }
    // Channel grid only: re-reads the row of one channel (1-based).
    virtual void RefreshChannel(int channel) { (void)channel; }
    // The size the window gave itself while it was first shown, when larger than its layout's
    // wish: the MDI frame around it takes its size from here.
    QSize sizeHint() const override;

  protected:
    // Records a change of the image made through a control as one undo step, named by the
    // control's label (a check box's own text, else the label left of it in its grid, else the
    // window's caption). Consecutive changes through the same control become one step.
    void RecordChange(const QWidget* control);
    QString ControlLabel(const QWidget* control) const;

    // Runs once, on the first showing: translate the window and load it from the image.
    virtual void FormShow() {}
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    AppState& state_;
    MainServices& main_;

  private:
    bool shown_ = false;
    bool inFormShow_ = false;
    QSize chosenSize_; // largest size set during the first showing
};

} // namespace kv::gui
