// Open and save dialogs of the program; tests answer them through AppState's hooks.
#pragma once

#include "common/appstate.h"

#include <QString>

class QWidget;

namespace kv::gui {

// Asks for a file to open (save false) or to save to (save true); empty when cancelled. The save
// dialog does not ask about replacing a file: the callers ask with the program's own question.
QString AskFileName(AppState& state, QWidget* parent, bool save, const QString& title, const QString& folder,
                    const QString& filter);

} // namespace kv::gui
