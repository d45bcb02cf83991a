/*
 * Keeps one Qt translator installed for the current language's locale, replacing it whenever a
 * language is loaded, and reports a missing language file with a confirmation message at most once
 * per run. LanguageLoaded is the step after a language load: it always reinstalls Qt's
 * translations first, then decides about the message.
 */
#include "app/startup.h"

#include "common/messagebox.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace kv::gui {

namespace {

// Qt's translator of the current language, owned by the application.
QPointer<QTranslator>& CurrentQtTranslator() {
    static QPointer<QTranslator> translator;
    return translator;
}

// Set once the missing-file message has been shown; being function-local static, it lasts until
// the program ends, so later language loads stay silent.
bool& MissingLanguageSaid() {
    static bool said = false;
    return said;
}

} // namespace

void LoadQtTranslations(const TLanguage& lang) {
    QPointer<QTranslator>& current = CurrentQtTranslator();
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
    }
    // The old translator is already gone here, so a language without a locale falls back to Qt's
    // built-in texts.
    if (lang.Locale.empty() || !QCoreApplication::instance()) return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt_<locale>.qm" gathers the catalogues of Qt's modules (qtbase, qtserialport ...).
    if (!translator->load(QLocale(Q(lang.Locale)), "qt", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    current = translator;
}

void LanguageLoaded(AppState& state, bool fileFound, QWidget* parent) {
    LoadQtTranslations(state.lang);
    if (fileFound || MissingLanguageSaid()) return;
    MissingLanguageSaid() = true;
    ShowConfirmation(state, "NoLanguage", parent);
}

} // namespace kv::gui
