/*
 * The program's file dialogs. AskFileName shows a Qt dialog, or asks the test hook when one is
 * set. AskFileOfKind adds a per-kind start folder and a default ending, and AskFileToWrite adds
 * the replace question. The last folder of each kind lives in a TALL field reached through
 * FolderField, and SaveDialogFolders writes it to the settings only when it changes.
 */
#include "common/filedialogs.h"

#include "common/messagebox.h"
#include "config/sysinfo.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kv::gui {

namespace {

// Data and Alignment have fields of their own; Export, and any value outside the enum, use
// ExportFolder.
std::string TALL::*FolderField(FolderKind kind) {
    switch (kind) {
    case FolderKind::Data:
        return &TALL::DataFolder;
    case FolderKind::Alignment:
        return &TALL::AlignFolder;
    case FolderKind::Export:
        break;
    }
    return &TALL::ExportFolder;
}

} // namespace

QString AskFileName(AppState& state, QWidget* parent, bool save, const QString& title, const QString& folder,
                    const QString& filter, const QString& suffix) {
    // The hook gets neither the parent nor the suffix, so for hook answers the ending comes only
    // from AskFileOfKind.
    if (state.hooks.fileDialog) return state.hooks.fileDialog(save, title, folder, filter);
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Replacing is asked about by AskFileToWrite with the program's own message window, not by the
    // Qt dialog.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(suffix);
    // Cancelling and an accept without a selection both give an empty string, which callers read
    // as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QString AskFileOfKind(AppState& state, QWidget* parent, bool save, const QString& title, FolderKind kind,
                      const QString& fallback, const QString& filter, const QString& suffix) {
    QString path =
        AskFileName(state, parent, save, title, StartFolder(state, kind, fallback), filter, suffix);
    if (path.isEmpty()) return path;
    // E.g. a save to "list" with suffix "csv" becomes "list.csv"; a name that already has any
    // ending keeps it.
    if (save && QFileInfo(path).suffix().isEmpty()) path += "." + suffix;
    RememberFolder(state, kind, path);
    return path;
}

QString AskFileToWrite(AppState& state, QWidget* parent, const QString& title, FolderKind kind,
                       const QString& fallback, const QString& filter, const QString& suffix) {
    const QString path = AskFileOfKind(state, parent, true, title, kind, fallback, filter, suffix);
    // An empty (cancelled) path and a file not yet on disk need no question.
    if (path.isEmpty() || !QFileInfo::exists(path)) return path;
    const int answer =
        ShowMessageBox(state, Q(state.lang.Confirmation), Q(state.lang.FileExists), kMsgYesNo, parent);
    return answer == kResultYes ? path : QString();
}

QString StartFolder(const AppState& state, FolderKind kind, const QString& fallback) {
    const QString last = Q(state.all.*FolderField(kind));
    // A remembered folder that no longer exists, or is no longer a folder, gives the fallback.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : fallback;
}

void RememberFolder(AppState& state, FolderKind kind, const QString& chosenFile) {
    if (chosenFile.isEmpty()) return;
    const std::string folder = S(QFileInfo(chosenFile).absolutePath());
    std::string& field = state.all.*FolderField(kind);
    // An unchanged folder causes no write of the settings.
    if (field == folder) return;
    field = folder;
    SaveDialogFolders(state.all);
}

} // namespace kv::gui
