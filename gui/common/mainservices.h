// What the main window offers the windows it opens.
#pragma once

class QWidget;

namespace kv::gui {

// The MDI children, one instance each.
enum class ChildKind { ChsInfo, InfoEdit, KeyFun, VoxFun, OptFun, ScanFun, InfoMsg, DtmfFun };

class MainServices {
  public:
    virtual ~MainServices() = default;
    // Focus the child if it exists, otherwise create and show it; restore it when minimised.
    virtual void ShowChildWindow(ChildKind kind) = 0;
    // 0: grid refreshes the CurrentChannel row; 1: close all children, open a fresh grid;
    // 2: channel edit window reloads; 3: grid reloads all rows.
    virtual void RefreshChildren(int kind) = 0;
    // After CurrentChannel changed: select its tree node; 1: show the channel edit window;
    // 2: reload the channel edit window if it exists; 0: nothing more.
    virtual void SyncChannelSelection(int mode) = 0;
    virtual void UpdateStatus() = 0;
    virtual void RunCommand(int tag) = 0;
    // Parent for modal windows.
    virtual QWidget* mainWindow() = 0;
};

} // namespace kv::gui
