// Base of the MDI child windows (editors, channel grid, radio information).
#pragma once

#include "common/appstate.h"
#include "common/mainservices.h"

#include <QWidget>

namespace kv::gui {

class TfChildWindow : public QWidget {
    Q_OBJECT
  public:
    TfChildWindow(AppState& state, MainServices& main, QWidget* parent = nullptr);
    virtual ChildKind kind() const = 0;
    // Re-reads the image into the controls (editors: their LoadSettings; grid: every row).
    virtual void ReloadFromImage() {}
    // Channel grid only: re-reads the row of one channel (1-based).
    virtual void RefreshChannel(int channel) { (void)channel; }
    // The size the window gave itself while it was first shown, when larger than its layout's
    // wish: the MDI frame around it takes its size from here.
    QSize sizeHint() const override;

  protected:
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
