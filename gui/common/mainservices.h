// What the main window offers the windows it opens.
#pragma once

#include <QString>

class QWidget;

namespace kv::gui {

// The MDI children, one instance each.
enum class ChildKind { ChsInfo, InfoEdit, KeyFun, VoxFun, OptFun, ScanFun, InfoMsg, DtmfFun };

// What RefreshChildren renews after the image changed.
enum class Refresh {
    CurrentChannelRow, // the grid refreshes the CurrentChannel row
    FreshGrid,         // all children close and a fresh grid opens
    ChannelEdit,       // the channel edit window reloads
    AllRows,           // the grid reloads all rows
};

// What SyncChannelSelection does besides selecting the CurrentChannel's tree node.
enum class ChannelFollow {
    TreeOnly,   // nothing more
    ShowEdit,   // the channel edit window shows
    ReloadEdit, // the channel edit window reloads if it is open
};

// The commands of the menu entries, tool buttons and tree nodes. The numbers are the ones the
// actions carry as their data; numbers without an entry run nothing.
enum class Command : int {
    New = 1,
    Open = 2,
    Save = 3,
    SaveAs = 4,
    Print = 5,
    PrintPreview = 6,
    Exit = 7,
    OpenBackup = 8,
    ChsInfo = 10,
    ChsEdit = 11,
    KeyFun = 12,
    VoxFun = 13,
    OptFun = 14,
    InfoMsg = 15,
    PassWord = 16,
    Dtmf = 17,
    EmbeddedMessage = 18,
    ScanFun = 19,
    ReadRadio = 20,
    WriteRadio = 21,
    TestOnline = 22,
    AlterPwd = 23,
    Model = 30,
    Port = 31,
    Language = 32,
    TraceLog = 33,
    TreeView = 40,
    ToolBar = 41,
    StatusBar = 42,
    Cascade = 50,
    TileHorizontal = 51,
    TileVertical = 52,
    ArrangeIcons = 53,
    CloseAll = 54,
    HelpTopics = 60,
    About = 61,
    DebugSetting = 70,
    FactorySetting = 71,
    Undo = 80,
    Redo = 81,
    Cut = 82,
    Copy = 83,
    Paste = 84,
    Delete = 85,
    MoveUp = 86,
    MoveDown = 87,
    InsertChannel = 88,
    RemoveChannel = 89,
    ImportChannels = 90,
    ExportChannels = 91,
    ExportPdf = 92,
};

class MainServices {
  public:
    virtual ~MainServices() = default;
    // Focus the child if it exists, otherwise create and show it; restore it when minimised.
    virtual void ShowChildWindow(ChildKind kind) = 0;
    virtual void RefreshChildren(Refresh what) = 0;
    // After CurrentChannel changed: selects its tree node, then does what `follow` says.
    virtual void SyncChannelSelection(ChannelFollow follow) = 0;
    virtual void UpdateStatus() = 0;
    // Runs a command as its menu entry, tool button or tree node does.
    virtual void RunCommand(Command command) = 0;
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
