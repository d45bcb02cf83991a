// The program's own message window with its three kinds, and the language applier for windows.
#pragma once

#include "common/appstate.h"

#include <QString>

class QWidget;

namespace kv::gui {

// Message kinds and results.
inline constexpr int kMsgOk = 1;
inline constexpr int kMsgYesNo = 2;
inline constexpr int kMsgRetryCancel = 3;
inline constexpr int kResultOk = 1; // OK or Yes
inline constexpr int kResultYes = 1;
inline constexpr int kResultNo = 7;
inline constexpr int kResultCancel = 2;
inline constexpr int kResultRetry = 4;

// Shows the message window modally (or asks state.hooks.message) and returns the result.
int ShowMessageBox(AppState& state, const QString& caption, const QString& text, int kind,
                   QWidget* parent = nullptr);
// A message of kind 1 captioned with the Confirmation text, the text of a message key.
void ShowConfirmation(AppState& state, const std::string& messageKey, QWidget* parent = nullptr);

// Applies the current language to one window (font always; texts from the window's section of
// the language file, named after the window's objectName, unless force is false and the first
// language is current). Widgets are found by objectName; lists read the dynamic property "kvTag"
// (-2: items not translated, -3: only item 0).
void ApplyLanguage(AppState& state, QWidget* window, bool force);

} // namespace kv::gui
