// Small pieces shared by the settings dialogs.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QString>

namespace kv::gui {

// A fixed-size modal window with only the close button in its frame.
inline void MakeFixedDialog(QDialog* dialog, const char* name, const QString& caption) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setModal(true);
}

// Selects the item with exactly this text; false when there is none.
inline bool SelectText(QComboBox* box, const QString& text) {
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) return false;
    box->setCurrentIndex(index);
    return true;
}

} // namespace kv::gui
