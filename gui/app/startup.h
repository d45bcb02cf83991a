// What the desktop program does around its language beyond the texts of its own windows: Qt's
// own dialog texts follow the language, and a missing language file is reported.
#pragma once

#include "common/appstate.h"

class QWidget;

namespace kv::gui {

// Installs Qt's translations for the language's locale (file dialogs, standard buttons), replacing
// those of the previous language; nothing is installed for a language without a locale or when
// Qt's translations for it are not on this computer.
void LoadQtTranslations(const TLanguage& lang);

// After the language was loaded: Qt's texts follow it, and when its language file was not found
// the message window says so, once while the program runs.
void LanguageLoaded(AppState& state, bool fileFound, QWidget* parent);

} // namespace kv::gui
