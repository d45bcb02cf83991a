#include "common/filedialogs.h"

#include <QFileDialog>

namespace kv::gui {

QString AskFileName(AppState& state, QWidget* parent, bool save, const QString& title, const QString& folder,
                    const QString& filter) {
    if (state.hooks.fileDialog) return state.hooks.fileDialog(save, title, folder, filter);
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix("dat");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace kv::gui
