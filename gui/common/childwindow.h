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

protected:
    // Runs once, on the first showing: translate the window and load it from the image.
    virtual void FormShow() {}
    void showEvent(QShowEvent* event) override;

    AppState& state_;
    MainServices& main_;

private:
    bool shown_ = false;
};

} // namespace kv::gui
