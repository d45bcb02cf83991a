/*
 * Tests stored port names against the file system and puts COM names into upper case.
 */
#include "common/ports.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kv::gui {

bool IsExistingDevicePath(const QString& name) {
    return name.startsWith('/') && QFileInfo::exists(name);
}

QString NormalisePortName(const QString& name) {
    // Anchored, so "com3" matches while "com3a" does not.
    static const QRegularExpression com("^com[0-9]+$", QRegularExpression::CaseInsensitiveOption);
    return com.match(name).hasMatch() ? name.toUpper() : name;
}

} // namespace kv::gui
