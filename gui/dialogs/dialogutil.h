// Small pieces shared by the settings dialogs.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>

#include <utility>

namespace kv::gui {

// A fixed-size modal window with only the close button in its frame.
inline void MakeFixedDialog(QDialog* dialog, const char* name, const QString& caption) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setModal(true);
}

// The Ok (default) and Cancel buttons of a settings dialog, named btnOk and btnCancel; Cancel
// rejects the dialog, what Ok does is the caller's. The caller places the returned box.
inline std::pair<QDialogButtonBox*, QPushButton*> AddOkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(dialog);
    auto* btnOk = buttons->addButton("&Ok", QDialogButtonBox::AcceptRole);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    auto* btnCancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    btnCancel->setObjectName("btnCancel");
    QObject::connect(btnCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {buttons, btnOk};
}

// Selects the item with exactly this text; false when there is none.
inline bool SelectText(QComboBox* box, const QString& text) {
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) return false;
    box->setCurrentIndex(index);
    return true;
}

} // namespace kv::gui
