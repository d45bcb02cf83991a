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
                    const QString& filter, const QString& suffix = "dat");

// The kinds of files whose dialogs each remember the folder last used, across runs.
enum class FolderKind { Data, Alignment, Export };

// Asks for a file of a kind: the dialog starts in the kind's last folder (else in fallback) and the
// folder of the chosen file is remembered; a name to save to without an ending gets the suffix.
QString AskFileOfKind(AppState& state, QWidget* parent, bool save, const QString& title, FolderKind kind,
                      const QString& fallback, const QString& filter, const QString& suffix);
// A file of a kind to write: asks before replacing an existing one, with the program's own question.
QString AskFileToWrite(AppState& state, QWidget* parent, const QString& title, FolderKind kind,
                       const QString& fallback, const QString& filter, const QString& suffix);

// The folder a dialog of this kind starts in: the one last used while it still exists, else fallback.
QString StartFolder(const AppState& state, FolderKind kind, const QString& fallback);
// Remembers the folder of a chosen file for the next dialog of its kind (kept in SysInfo.Ini; a
// settings file that cannot be written only loses the folder for the next run).
void RememberFolder(AppState& state, FolderKind kind, const QString& chosenFile);

} // namespace kv::gui
