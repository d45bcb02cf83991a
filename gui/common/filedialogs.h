// Open and save dialogs of the program; tests answer them through AppState's hooks.
#pragma once

#include "common/appstate.h"

#include <QString>

#include <string>

class QWidget;

namespace kv::gui {

// Asks for a file to open (save false) or to save to (save true); empty when cancelled. The save
// dialog does not ask about replacing a file: the callers ask with the program's own question.
QString AskFileName(AppState& state, QWidget* parent, bool save, const QString& title, const QString& folder,
                    const QString& filter);

// The kinds of files whose dialogs each remember the folder last used, across runs.
enum class FolderKind { Data, Alignment, Export };

// The folder a dialog of this kind starts in: the one last used while it still exists, else fallback.
QString StartFolder(const AppState& state, FolderKind kind, const QString& fallback);
// Remembers the folder of a chosen file for the next dialog of its kind (kept in SysInfo.Ini; a
// settings file that cannot be written only loses the folder for the next run).
void RememberFolder(AppState& state, FolderKind kind, const QString& chosenFile);

} // namespace kv::gui
