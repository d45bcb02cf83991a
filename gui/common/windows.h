// The windows the main window opens, by kind: MDI children and modal windows. Each is built by
// its own module; a window whose module is not part of the build is reported as unavailable
// (nullptr / false) so the program still runs.
#pragma once

#include "common/appstate.h"
#include "common/childwindow.h"
#include "common/mainservices.h"

#include <memory>

class QWidget;

namespace kv::gui {

// A new MDI child of that kind (not yet shown), or nullptr when it is not available.
std::unique_ptr<TfChildWindow> CreateChildWindow(ChildKind kind, AppState& state, MainServices& main);

// Modal windows, each created for one use. The Show functions return false when the window is
// not available; ShowReadRadio's `succeeded` tells whether a read replaced the image.
bool ShowReadRadio(AppState& state, QWidget* parent, bool& succeeded);
bool ShowWriteRadio(AppState& state, QWidget* parent);
bool ShowAlterPwd(AppState& state, QWidget* parent);
bool ShowFactoryFrm(AppState& state, QWidget* parent);
bool ShowDebugFrm(AppState& state, QWidget* parent);

} // namespace kv::gui
