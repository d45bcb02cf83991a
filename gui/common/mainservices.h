// What the main window offers the windows it opens.
#pragma once

#include <QString>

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

    // Undo and redo. The main window keeps the history of the radio image: one step holds the
    // image and what travels with it (model and band, AlignmentIncluded, FactoryIncluded) as it was
    // before and after one change. A window that changed the image calls RecordChange once the
    // change and everything it causes (rows refreshed in other windows) is done:
    //
    //     main_.RecordChange(label);              // e.g. "RX Frequency of channel 3", "Paste 4 channels"
    //
    // Whatever changed since the last recorded state becomes one step named by label (translated,
    // as the Edit menu shows it after "Undo "). Changes with the same non-empty mergeKey that follow
    // each other become one step (a slider dragged, a tone typed key by key). An import of many
    // channels is one call after the import. Undo and redo put the image back and reload every
    // window as after any other change; Modified is clear exactly at the state last saved, opened
    // or read. New, Open and Read From Radio start a fresh history.
    virtual void RecordChange(const QString& label, const QString& mergeKey = {}) {
        (void)label;
        (void)mergeKey;
    }
};

} // namespace kv::gui
