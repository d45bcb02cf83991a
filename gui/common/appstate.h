// What every window of the program works on: the one state record with the radio image, the
// current language's texts, and hooks through which tests answer modal questions.
#pragma once

#include "config/language.h"
#include "state/tall.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace kv::io {
class EngineLink;
}

namespace kv::gui {

// Replacements for modal questions, set by tests; unset in the program.
struct UiHooks {
    // Answers a message window instead of showing it: (caption, text, kind) -> result.
    std::function<int(const QString& caption, const QString& text, int kind)> message;
    // Answers a file dialog instead of showing it: (save, title, folder, filter) -> chosen path,
    // empty when cancelled.
    std::function<QString(bool save, const QString& title, const QString& folder, const QString& filter)>
        fileDialog;
    // Replaces the serial port link of the windows that run exchanges (a simulated radio).
    std::function<std::unique_ptr<io::EngineLink>()> link;
};

struct AppState {
    TALL all;
    TLanguage lang;
    UiHooks hooks;
};

// Texts between the library (UTF-8 std::string) and Qt.
inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string S(const QString& s) {
    return s.toStdString();
}

} // namespace kv::gui
