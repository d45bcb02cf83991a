// The program's own message window with its three kinds, and the language applier for windows.
#pragma once

#include "common/appstate.h"

#include <QString>

class QLabel;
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
// language is current). Widgets are found by objectName; a list's items are translated as its
// SetItemTexts mark says.
void ApplyLanguage(AppState& state, QWidget* window, bool force);

// Which items of a drop-down list or list widget the language file translates (keys name.0,
// name.1, ...). The mark is the list's dynamic property "kvTag".
enum class ItemTexts : int {
    All = 0,        // every item
    None = -2,      // no item: the items are data (port names, file names, numbers)
    FirstOnly = -3, // item 0 only ("None" before a list of data)
};
void SetItemTexts(QWidget* list, ItemTexts which);
ItemTexts ItemTextsOf(const QWidget* list);

// A text a window carries for the language file to translate (key name + ".Caption") and never
// shows: a message, a heading drawn elsewhere, a name of an undo step. The window reads it back
// with HiddenText or through the returned label.
QLabel* AddHiddenText(QWidget* parent, const QString& name, const QString& englishText);
// The text, as the current language has it, of the hidden text `name` of parent; empty when
// parent has none of that name.
QString HiddenText(const QWidget* parent, const QString& name);

} // namespace kv::gui
