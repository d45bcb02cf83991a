// The windows the main window opens, by kind: MDI children and modal windows. Each is built by
// its own module; the main window knows them only through these functions.
#pragma once

#include "common/appstate.h"
#include "common/childwindow.h"
#include "common/mainservices.h"

#include <memory>

class QWidget;

namespace kv::gui {

// A new MDI child of that kind, not yet shown.
std::unique_ptr<TfChildWindow> CreateChildWindow(ChildKind kind, AppState& state, MainServices& main);

// Modal windows, each created for one use; the Show functions return once the window closed.
// ShowReadRadio returns true when a reading replaced the image.
bool ShowReadRadio(AppState& state, QWidget* parent);
void ShowWriteRadio(AppState& state, QWidget* parent);
void ShowAlterPwd(AppState& state, QWidget* parent);
void ShowFactoryFrm(AppState& state, QWidget* parent);
void ShowDebugFrm(AppState& state, QWidget* parent);

} // namespace kv::gui
