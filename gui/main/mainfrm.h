// The main window: MDI frame with menu, tool bar, tree, status bar and background, the command
// dispatcher, the data file commands and the one instance of each child window.
#pragma once

#include "common/appstate.h"
#include "common/childwindow.h"
#include "common/mainservices.h"
#include "common/undo.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;
class QWidget;

namespace kv::gui {

// Name of the file in the program folder whose presence shows the Debug menu.
inline constexpr const char* kDebugMarkerFile = "Q7pWn3LzKd0sVfYc2HbXe9RtMu4GjA6k.local";
// Command of the tree's root node: runs nothing.
inline constexpr Command kRootNodeCommand = Command::EmbeddedMessage;
// Command of a channel node.
inline constexpr Command kChannelNodeCommand = Command::ChsEdit;
inline constexpr int kStatusPanelCount = 10;

class TfMainFrm : public QMainWindow, public MainServices {
    Q_OBJECT
  public:
    explicit TfMainFrm(AppState& state, QWidget* parent = nullptr);
    ~TfMainFrm() override;

    void ShowChildWindow(ChildKind kind) override;
    void RefreshChildren(Refresh what) override;
    void SyncChannelSelection(ChannelFollow follow) override;
    void UpdateStatus() override;
    void RunCommand(Command tag) override;
    QWidget* mainWindow() override { return this; }
    void RecordChange(const QString& label, const QString& mergeKey = {}) override;
    const UndoHistory& history() const { return history_; }

    void BuildTree();
    void CloseChildren();
    // Opens a data file into the image with the checks of the Open command, without its questions
    // (the file named on the command line).
    void OpenDataFile(const QString& path);

    const QString& fileName() const { return fileName_; }
    // The child window of that kind while it is open, else nullptr.
    TfChildWindow* childWindow(ChildKind kind) const;
    QString statusText(int panel) const;
    QTreeWidget* tree() const { return cxTree_; }
    QMdiArea* mdiArea() const { return mdi_; }
    QMenu* debugMenu() const { return nDebug_; }
    QToolBar* toolBar() const { return tbar_; }
    // The menu entry or tool button of that name ("nNew_File", "tbRead"), or nullptr.
    QAction* action(const QString& name) const;
    // Replaces the maker of the child windows (tests put simple windows in their place).
    using ChildFactory = std::function<std::unique_ptr<TfChildWindow>(ChildKind)>;
    void setChildFactory(ChildFactory factory) { childFactory_ = std::move(factory); }

  signals:
    // The first showing has finished (tree, status bar and first child window are in place).
    void firstShown();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateMenus();
    void CreateToolBar();
    void CreateTree();
    void CreateStatusBar();
    void FormShow();
    void FillPorts();
    void FitTree();

    void cxTreeClick(QTreeWidgetItem* item);
    void cxTreeDblClick(QTreeWidgetItem* item);
    void TimerTimer();

    void Dispatch(Command tag);
    // New, Open, Save and Save As. Save returns true when the image was written.
    bool AskSaveChanges();
    void NewFile();
    // New without its save question: the reset image, no file name, a fresh Channel Information.
    void ResetImage();
    void OpenFile();
    // File > Open Backup...: the open dialog in the backups folder.
    void OpenBackup();
    // Keeps the image just read among the backups.
    void KeepBackup();
    std::string BackupFolder() const;
    // Setup > Log Radio Traffic to a File...: chooses the trace log, or stops logging.
    void ChooseTraceLog();
    bool SaveFile();
    bool WriteFile(const QString& path);
    void ChooseModel();
    void Undo();
    void Redo();
    // Shows the image after undo or redo; before is the state that was left.
    void ShowRestoredImage(const ImageState& before);
    // Texts and enabled state of Undo and Redo, and of the channel commands.
    void UpdateEditActions();
    void RunEditCommand(EditCommand command);
    // Caption of a menu entry without its accelerator mark.
    QString EntryText(const char* name) const;
    void ChooseLanguage();
    void TileChildren(Qt::Orientation orientation);
    void ArrangeIcons();

    // A menu entry's caption without its mnemonic and ellipsis, as a window title.
    QString MenuText(const char* name) const;
    int Ask(const std::string& messageKey);
    void ShowError(const QString& text);
    template <typename F> void Guarded(F&& f);
    QMdiSubWindow* liveSubWindow(ChildKind kind) const;
    // Takes the main menu's short cuts away from a child frame's own menu.
    void FreeMenuShortCuts(QMdiSubWindow* sub);
    // Sizes a new editor's frame to the editor as its first showing laid it out.
    void FitFrame(QMdiSubWindow* sub);
    void RefitFrames();

    AppState& state_;
    QString fileName_;
    bool shownOnce_ = false;

    QMdiArea* mdi_ = nullptr;
    QWidget* pTree_ = nullptr;
    QTreeWidget* cxTree_ = nullptr;
    QTreeWidgetItem* root_ = nullptr;
    QToolBar* tbar_ = nullptr;
    QMenu* nDebug_ = nullptr;
    QComboBox* cxCom_ = nullptr;
    QLabel* lNoShow_ = nullptr;
    QLabel* lCom_ = nullptr;
    QLabel* clMain00_ = nullptr;
    QLabel* clMain01_ = nullptr;
    QLabel* clUndo_ = nullptr;   // "&Undo %1"
    QLabel* clRedo_ = nullptr;   // "&Redo %1"
    QLabel* clChange_ = nullptr; // label of a change no window named
    QLabel* clTraceOn_ = nullptr;     // "Radio traffic is logged to %1. Stop logging?"
    QLabel* clBackupError_ = nullptr; // "The reading could not be kept among the backups: %1"
    UndoHistory history_;
    QTimer* timer_ = nullptr;
    std::array<QLabel*, kStatusPanelCount> panels_{};
    std::array<QPointer<QMdiSubWindow>, 8> children_{};
    ChildFactory childFactory_;
};

} // namespace kv::gui
