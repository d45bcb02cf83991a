/*
 * Builds the main window and routes every menu, tool button and tree command through it. The
 * constant tables below become the menus, the tool bar and the tree, and each action or node
 * carries its Command tag as data. A trigger goes through RunCommand, which catches errors in
 * Guarded, then to Dispatch, which either opens a child editor in the MDI area or runs a file,
 * radio, edit, setup or window command. The commands share the image in state_.all and the undo
 * history history_: loading, reading or a new image resets the history, while edits, imports and
 * settings record steps, and UpdateEditActions then refreshes the Undo and Redo entries. Nothing
 * is filled in until the first show, when FormShow sets up the model, image, tree, status bar and
 * channel grid, and emits firstShown after it.
 */
#include "main/mainfrm.h"

#include "app/startup.h"
#include "common/filedialogs.h"
#include "common/icons.h"
#include "common/messagebox.h"
#include "common/ports.h"
#include "common/windows.h"
#include "config/language.h"
#include "config/sysinfo.h"
#include "dialogs/frmabout.h"
#include "dialogs/model.h"
#include "dialogs/setlanguage.h"
#include "dialogs/setport.h"
#include "exchange/portchoice.h"
#include "files/datafile.h"
#include "interchange/channellists.h"
#include "io/backups.h"
#include "io/trace.h"
#include "state/models.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QStyleOptionViewItem>
#include <QAbstractItemModel>
#include <QLayout>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <exception>
#include <filesystem>

namespace kv::gui {

namespace {

// The size FitFrame gave a frame, kept on the frame: while it still has it, the frame follows the
// main window's room.
constexpr const char* kFittedSizeProperty = "kvFittedSize";

// A panel of the status bar. It is never narrower than its designed width nor than its text
// when the text must be read whole (date and time); a longer text is shortened with an ellipsis
// when the bar lacks room, and the panel's tool tip shows it whole.
class StatusPanel : public QLabel {
  public:
    // designedWidth comes from kPanelWidths; whole is true only for the date and time panels, so
    // only those refuse to shrink below their text.
    StatusPanel(int designedWidth, bool whole, QWidget* parent)
        : QLabel(parent), designedWidth_(designedWidth), whole_(whole) {}

    // A whole panel's minimum grows with its text; any other panel may shrink to its designed
    // width and is then elided in paintEvent. Example: designed 80 and a text needing 95 gives a
    // minimum of 95 when whole, 80 otherwise.
    QSize minimumSizeHint() const override {
        const int width = whole_ ? std::max(designedWidth_, TextWidth()) : designedWidth_;
        return {width, QLabel::minimumSizeHint().height()};
    }
    // The preferred width always leaves room for the whole text, so the bar shortens a panel only
    // when it lacks room.
    QSize sizeHint() const override {
        return {std::max(designedWidth_, TextWidth()), QLabel::sizeHint().height()};
    }

  protected:
    // QFrame's paintEvent draws only the frame, so QLabel's own text drawing is skipped and the
    // elided text below is the only text drawn; ElideMiddle keeps the start and end of the text.
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()));
    }

  private:
    // The text's advance plus the left and right contents margins plus the frame on both sides.
    // With the 4-pixel margins CreateStatusBar sets, a text 60 pixels wide needs 68 plus twice the
    // frame width.
    int TextWidth() const {
        const QMargins m = contentsMargins();
        return fontMetrics().horizontalAdvance(text()) + m.left() + m.right() + 2 * frameWidth();
    }
    int designedWidth_;
    bool whole_;
};

// None adds no separator after an entry, Shown adds a visible one, and Hidden adds one that stays
// invisible.
enum class Separator { None, Shown, Hidden };

// name becomes the menu's object name (its menu action gets "Action" appended), which eventFilter
// uses to find the File and Program menus; hidden hides the whole menu at start.
struct MenuDef {
    const char* name;
    const char* caption;
    bool hidden;
};

// One entry of the menu bar other than the Edit menu's top entries; name is the action's object
// name that action() looks up.
struct EntryDef {
    int menu; // index into kMenus
    const char* name;
    Command tag;
    const char* caption;
    int ctrlKey; // short cut Ctrl + this key, 0 for none
    const char* hint;
    bool hidden;
    Separator after;
};

// The position of each menu matters: EntryDef::menu, kDebugMenu, kOverridingMenus and CreateMenus'
// use of index 1 for the Edit entries all count in this order.
constexpr MenuDef kMenus[] = {
    {"nFile", "&File", false},    {"nEdit", "&Edit", false}, {"nProgram", "&Program", false},
    {"nSetup", "&Setup", false},  {"nDebug", "Debug", true}, {"nView", "&View", false},
    {"nWindow", "&Window", true}, {"nHelp", "&Help", false},
};
// Index of "nDebug" in kMenus; the Debug menu starts hidden and is revealed by the
// Ctrl+Shift+Alt+F key or by the debug marker file in FormShow.
constexpr int kDebugMenu = 4;

// Within each menu the entries appear in this order, after the Edit menu's kEditEntries. The hint
// becomes the action's tool tip, and BuildTree takes the tree node texts from those tool tips, so
// the entries in kTreeEntries carry one.
constexpr EntryDef kEntries[] = {
    {0, "nNew_File", Command::New, "&New", Qt::Key_N, "", false, Separator::None},
    {0, "nOpen_File", Command::Open, "&Open", Qt::Key_O, "", false, Separator::None},
    {0, "nOpen_Backup", Command::OpenBackup, "Open &Backup...", 0, "", false, Separator::None},
    {0, "nSave_File", Command::Save, "&Save", Qt::Key_S, "", false, Separator::None},
    {0, "nSave_File2", Command::SaveAs, "Save &As", Qt::Key_A, "", false, Separator::Shown},
    {0, "nImport_Chs", Command::ImportChannels, "&Import Channels...", 0, "", false, Separator::None},
    {0, "nExport_Chs", Command::ExportChannels, "Expor&t Channels...", 0, "", false, Separator::Shown},
    {0, "nPrint_YsTo", Command::Print, "&Print", Qt::Key_P, "", false, Separator::None},
    {0, "nPrint_Show", Command::PrintPreview, "Print Pre&view", 0, "", false, Separator::None},
    {0, "nExport_Pdf", Command::ExportPdf, "Export P&DF...", 0, "", false, Separator::Shown},
    {0, "nExit_Sys", Command::Exit, "&Exit", Qt::Key_X, "", false, Separator::None},
    {1, "nChsV_Info", Command::ChsInfo, "C&hannel Information", 0, "Channel Information", false,
     Separator::None},
    {1, "nChsV_Edit", Command::ChsEdit, "&Channel Edit", 0, "Channel Edit", true, Separator::Shown},
    {1, "nKeyS_Funs", Command::KeyFun, "&Key Function", 0, "Key Function", false, Separator::None},
    {1, "nVoxS_Funs", Command::VoxFun, "&Vox Function", 0, "Vox Function", false, Separator::None},
    {1, "nOptS_Funs", Command::OptFun, "&Optional Function", 0, "Optional Function", false, Separator::None},
    {1, "nScan_Funs", Command::ScanFun, "&Scan Information", 0, "Scan Information", false, Separator::None},
    {1, "nDtmf_Funs", Command::Dtmf, "&DTMF Information", 0, "DTMF", true, Separator::None},
    {1, "nMode_Info", Command::InfoMsg, "Radio &Information", 0, "Radio Information", false,
     Separator::Hidden},
    {1, "nPass_Word", Command::PassWord, "&Pass Word", 0, "", true, Separator::None},
    {1, "nEmbs_Mesg", Command::EmbeddedMessage, "Embedded &Message", 0, "", true, Separator::None},
    {2, "nRead_Data", Command::ReadRadio, "&Read From Radio", Qt::Key_R, "", false, Separator::None},
    {2, "nWrite_Data", Command::WriteRadio, "&Write To Radio", Qt::Key_W, "", false, Separator::Shown},
    {2, "nTest_Line", Command::TestOnline, "&Test Online", 0, "", true, Separator::None},
    {2, "nPwds_UpSv", Command::AlterPwd, "&Modify password", 0, "", true, Separator::None},
    {3, "nMode_Sels", Command::Model, "&Model Information", 0, "", false, Separator::Shown},
    {3, "nPort_Sels", Command::Port, "&Communication Port", 0, "", false, Separator::None},
    {3, "nLang_Sels", Command::Language, "Language File Setup", 0, "", false, Separator::None},
    {3, "nTrace_Log", Command::TraceLog, "Log Radio &Traffic to a File...", 0, "", false, Separator::None},
    {4, "nDebugSetting", Command::DebugSetting, "Debug Setting", 0, "", true, Separator::None},
    {4, "nFactorySetting", Command::FactorySetting, "Factory Setting", 0, "", false, Separator::None},
    {5, "nTree_Show", Command::TreeView, "Tree &View", 0, "", false, Separator::Shown},
    {5, "nCool", Command::ToolBar, "&Toolbar", 0, "", false, Separator::None},
    {5, "nBar", Command::StatusBar, "&Status bar", 0, "", false, Separator::None},
    {6, "nCase_Show", Command::Cascade, "&Cascade", 0, "", false, Separator::None},
    {6, "nHors_Show", Command::TileHorizontal, "Tile Windows &Horizontally", 0, "", false, Separator::None},
    {6, "nVert_Show", Command::TileVertical, "Tile Windows &Vertically", 0, "", false, Separator::None},
    {6, "nIcos_Show", Command::ArrangeIcons, "&Arrange Icons", 0, "", false, Separator::Shown},
    {6, "nClose_All", Command::CloseAll, "Close All &Windows", 0, "", false, Separator::None},
    {7, "nHelp_Topics", Command::HelpTopics, "&Help Topics", 0, "", true, Separator::Hidden},
    {7, "nAbout_Show", Command::About, "About...", 0, "", false, Separator::None},
};

// Entries at the top of the Edit menu: undo and redo, and the commands on the channels of the
// grid. keys: the short cuts, ";" between two.
struct EditEntryDef {
    const char* name;
    Command tag;
    const char* caption;
    // Parsed by QKeySequence::listFromString; an empty string gives no short cut, two sequences
    // give two short cuts for the same entry.
    const char* keys;
    Separator after;
};

// Added to the Edit menu before kEntries, so they sit at its top. RunCommand treats the tags from
// Command::Undo to Command::RemoveChannel as one range that keeps the keyboard focus, and
// UpdateEditActions enables all of them except Undo and Redo only while the grid is active.
constexpr EditEntryDef kEditEntries[] = {
    {"nUndo", Command::Undo, "&Undo", "Ctrl+Z", Separator::None},
    {"nRedo", Command::Redo, "&Redo", "Ctrl+Y; Ctrl+Shift+Z", Separator::Shown},
    {"nCut", Command::Cut, "Cu&t", "", Separator::None}, // Ctrl+X is Exit
    {"nCopy", Command::Copy, "Co&py", "Ctrl+C", Separator::None},
    {"nPaste", Command::Paste, "P&aste", "Ctrl+V", Separator::None},
    {"nDelete", Command::Delete, "C&lear Channels", "Del", Separator::Shown},
    {"nMoveUp", Command::MoveUp, "Move Channel &Up", "Alt+Up", Separator::None},
    {"nMoveDown", Command::MoveDown, "Move Channel Do&wn", "Alt+Down", Separator::None},
    {"nInsertChannel", Command::InsertChannel, "I&nsert Channel", "Ctrl+Ins", Separator::None},
    {"nRemoveChannel", Command::RemoveChannel, "R&emove Channel", "Ctrl+Del", Separator::Shown},
};

// Called only from Dispatch with the eight channel tags, so the default case stands for
// RemoveChannel, the one tag not listed.
EditCommand EditCommandOf(Command tag) {
    switch (tag) {
    case Command::Cut:
        return EditCommand::Cut;
    case Command::Copy:
        return EditCommand::Copy;
    case Command::Paste:
        return EditCommand::Paste;
    case Command::Delete:
        return EditCommand::Delete;
    case Command::MoveUp:
        return EditCommand::MoveUp;
    case Command::MoveDown:
        return EditCommand::MoveDown;
    case Command::InsertChannel:
        return EditCommand::InsertChannel;
    default:
        return EditCommand::RemoveChannel;
    }
}

// For a separator (name nullptr) only hidden is read; tag, hint and image are ignored.
struct ToolDef {
    const char* name; // nullptr: a separator
    Command tag;
    const char* hint;
    ToolImage image;
    bool hidden;
};

// Tool buttons share their tags with the menu entries and run through the same RunCommand;
// UpdateEditActions finds tbUndo and tbRedo by name to keep them in step with the Edit menu.
constexpr ToolDef kTools[] = {
    {"tbNew", Command::New, "New", ToolImage::New, false},
    {"tbOpen", Command::Open, "Open", ToolImage::Open, false},
    {"tbSave", Command::Save, "Save", ToolImage::Save, false},
    {nullptr, Command::New, "", ToolImage::New, false},
    {"tbUndo", Command::Undo, "Undo", ToolImage::Undo, false},
    {"tbRedo", Command::Redo, "Redo", ToolImage::Redo, false},
    {nullptr, Command::New, "", ToolImage::New, true},
    {"ToolButton3", Command::ChsEdit, "Channel Edit", ToolImage::ChannelEdit, true},
    {nullptr, Command::New, "", ToolImage::New, true},
    {"tbPrint", Command::Print, "Print", ToolImage::Print, true},
    {nullptr, Command::New, "", ToolImage::New, false},
    {"tbCom", Command::Port, "COM", ToolImage::Port, false},
    {nullptr, Command::New, "", ToolImage::New, false},
    {"tbRead", Command::ReadRadio, "Read", ToolImage::Read, false},
    {nullptr, Command::New, "", ToolImage::New, false},
    {"tbWrite", Command::WriteRadio, "Write", ToolImage::Write, false},
    {nullptr, Command::New, "", ToolImage::New, true},
    {"tbHelp", Command::HelpTopics, "Help", ToolImage::Help, true},
};

// The Edit menu entries that become tree nodes, in the tree's order.
constexpr const char* kTreeEntries[] = {"nMode_Info", "nChsV_Info", "nKeyS_Funs", "nVoxS_Funs",
                                        "nOptS_Funs", "nScan_Funs", "nDtmf_Funs"};

// Editors with a fixed single border: they can be minimised, never maximised or resized by the user.
constexpr ChildKind kFixedBorderKinds[] = {ChildKind::KeyFun, ChildKind::OptFun, ChildKind::VoxFun,
                                           ChildKind::ScanFun, ChildKind::InfoMsg};
// Menus whose short cuts win over a focused control's own use of the key (File and Program).
constexpr int kOverridingMenus[] = {0, 2};

// Designed widths in pixels of the status panels in the order UpdateStatus fills them: empty,
// date, time, port, model, band, sales area, Tel, debug marker, factory marker.
constexpr int kPanelWidths[kStatusPanelCount] = {30, 80, 80, 110, 120, 120, 100, 100, 100, 50};
// The tree's least width; FitTree lets it grow to at most twice this, 370 pixels.
constexpr int kTreeWidth = 185;
// Interval of the clock timer, which refreshes only the time panel.
constexpr int kTimerMs = 1000;
constexpr const char* kDataFilter = "Data File(*.dat)";
constexpr const char* kTraceFilter = "Trace Log(*.log)";
// The tree item role that holds a node's Command tag as an int, read back by cxTreeDblClick and
// cxTreeClick.
constexpr int kTagRole = Qt::UserRole;

// known tells Dispatch whether the tag opens a child editor; for any other tag the returned
// ChsInfo is a placeholder that Dispatch ignores. Channel Edit opens the InfoEdit kind and DTMF
// the DtmfFun kind.
ChildKind KindOf(Command tag, bool& known) {
    known = true;
    switch (tag) {
    case Command::ChsInfo:
        return ChildKind::ChsInfo;
    case Command::ChsEdit:
        return ChildKind::InfoEdit;
    case Command::KeyFun:
        return ChildKind::KeyFun;
    case Command::VoxFun:
        return ChildKind::VoxFun;
    case Command::OptFun:
        return ChildKind::OptFun;
    case Command::InfoMsg:
        return ChildKind::InfoMsg;
    case Command::Dtmf:
        return ChildKind::DtmfFun;
    case Command::ScanFun:
        return ChildKind::ScanFun;
    default:
        known = false;
        return ChildKind::ChsInfo;
    }
}

// The sales area of the image without its unused bytes.
QString SalesAreaText(const TALL& all) {
    // Reads the 16 bytes at kSalesAreaOffset and keeps each byte that is neither 0xFF nor 0x00 as
    // a Latin-1 character; bytes 'U', 'S', 0xFF, 0xFF ... give "US".
    QString text;
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t b = all.Image[kSalesAreaOffset + i];
        if (b != 0xFF && b != 0x00) text += QChar::fromLatin1(static_cast<char>(b));
    }
    return text;
}

} // namespace

// Only the widgets are built here; the image, tree nodes, status texts and first editor come in
// FormShow on the first show. CreateTree runs before the splitter is made because the splitter
// takes pTree_.
TfMainFrm::TfMainFrm(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setObjectName("fMainFrm");
    // Captions are exactly the program's own: the platform must not append the application's name
    // to them (it does so whenever a display name is set).
    QGuiApplication::setApplicationDisplayName(QString());
    setWindowIcon(AppIcon());
    // A first title; UpdateStatus replaces it with one that adds the version and the open file's
    // name.
    setWindowTitle(Q(state_.all.TitlePrefix + state_.all.ProductName));

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName("MdiArea");
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CreateTree();
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("Splitter1");
    splitter->addWidget(pTree_);
    splitter->addWidget(mdi_);
    // The tree keeps its width while the window is resized and the MDI area takes all growth; the
    // 1000 is only a first share until FitTree sets real sizes.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kTreeWidth, 1000});
    // The tree may be collapsed by dragging the splitter, the MDI area cannot.
    splitter->setCollapsible(1, false);
    setCentralWidget(splitter);

    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    // The channel commands are enabled only while the grid is active, so each activation change
    // refreshes them.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { UpdateEditActions(); });

    // Hidden components that only carry translatable texts, and the port list that checks PortName.
    lNoShow_ = AddHiddenText(this, "lNoShow", "No. - ");
    // lNoShow_ is the prefix of the channel nodes in BuildTree; lCom_ prefixes the port panel;
    // clUndo_ and clRedo_ are formats whose %1 UpdateEditActions fills with the step's label.
    lCom_ = AddHiddenText(this, "lCom", "Port: ");
    clMain00_ = AddHiddenText(this, "clMain00", "Debug");
    clMain01_ = AddHiddenText(this, "clMain01", "Factory");
    clUndo_ = AddHiddenText(this, "clUndo", "&Undo %1");
    clRedo_ = AddHiddenText(this, "clRedo", "&Redo %1");
    clChange_ = AddHiddenText(this, "clChange", "Change");
    clTraceOn_ = AddHiddenText(this, "clTraceOn", "Radio traffic is logged to %1. Stop logging?");
    clBackupError_ =
        AddHiddenText(this, "clBackupError", "The reading could not be kept among the backups: %1");
    // The ports found (FillPorts); never shown.
    cxCom_ = new QComboBox(this);
    // cxCom_ holds the port list FillPorts builds; it only serves to pick and check PortName and
    // is never shown.
    cxCom_->setObjectName("cxCom");
    SetItemTexts(cxCom_, ItemTexts::None);
    cxCom_->hide();

    // A window-wide key that reveals the Debug menu; it cannot hide it again.
    auto* debugKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_F), this);
    debugKey->setContext(Qt::WindowShortcut);
    connect(debugKey, &QShortcut::activated, this, [this] { nDebug_->menuAction()->setVisible(true); });

    // The file and radio short cuts act wherever the focus is, also in a text field that has its
    // own use for the key.
    qApp->installEventFilter(this);

    // Started at the end of FormShow and stopped in closeEvent.
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer");
    timer_->setInterval(kTimerMs);
    connect(timer_, &QTimer::timeout, this, [this] { TimerTimer(); });
}

TfMainFrm::~TfMainFrm() {
    // The children refer to this window; they go first.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        delete sub;
}

// menus keeps the created menus in kMenus order so that EntryDef::menu indexes it; the Edit
// entries of kEditEntries go in first so they head the Edit menu.
void TfMainFrm::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");
    std::vector<QMenu*> menus;
    for (const MenuDef& m : kMenus) {
        auto* menu = new QMenu(m.caption, bar);
        menu->setObjectName(m.name);
        menu->menuAction()->setObjectName(QString(m.name) + "Action");
        bar->addMenu(menu);
        // The Debug and Window menus start hidden, and their entries cannot be reached from the
        // bar until a menu is shown.
        menu->menuAction()->setVisible(!m.hidden);
        menus.push_back(menu);
    }
    nDebug_ = menus[kDebugMenu];

    for (const EditEntryDef& e : kEditEntries) {
        QMenu* menu = menus[1];
        QAction* a = menu->addAction(e.caption);
        a->setObjectName(e.name);
        a->setData(static_cast<int>(e.tag));
        // "Ctrl+Y; Ctrl+Shift+Z" gives two sequences, both of which trigger Redo; "" gives none.
        a->setShortcuts(QKeySequence::listFromString(e.keys));
        // A Hidden separator is still added, so it can be made visible later without changing the
        // menu's order.
        if (e.after != Separator::None) menu->addSeparator()->setVisible(e.after == Separator::Shown);
        const Command tag = e.tag;
        connect(a, &QAction::triggered, this, [this, tag] { RunCommand(tag); });
    }

    for (const EntryDef& e : kEntries) {
        QMenu* menu = menus[static_cast<std::size_t>(e.menu)];
        QAction* a = menu->addAction(e.caption);
        a->setObjectName(e.name);
        a->setData(static_cast<int>(e.tag));
        // ctrlKey 0 means no short cut; Qt::Key_N gives Ctrl+N.
        if (e.ctrlKey)
            a->setShortcut(QKeySequence(QKeyCombination(Qt::CTRL, static_cast<Qt::Key>(e.ctrlKey))));
        // Only entries with a hint get a tool tip, and only those give readable tree nodes in
        // BuildTree.
        if (*e.hint) a->setToolTip(e.hint);
        // Hidden entries exist as actions all the same: FormShow can show Test Online and Modify
        // password, and action() finds them.
        a->setVisible(!e.hidden);
        if (e.after != Separator::None) menu->addSeparator()->setVisible(e.after == Separator::Shown);

        // Exit, Tree View, Toolbar and Status bar act on the window directly rather than through
        // RunCommand, so they are not wrapped in Guarded; Exit goes through closeEvent's
        // questions.
        switch (e.tag) {
        case Command::Exit:
            connect(a, &QAction::triggered, this, [this] { close(); });
            break;
        case Command::TreeView:
            connect(a, &QAction::triggered, this, [this] { pTree_->setVisible(!pTree_->isVisible()); });
            break;
        case Command::ToolBar:
            // The checked state starts true because the tool bar and status bar start visible;
            // toggling the check shows or hides them.
            a->setCheckable(true);
            a->setChecked(true);
            connect(a, &QAction::toggled, this, [this](bool on) { tbar_->setVisible(on); });
            break;
        case Command::StatusBar:
            a->setCheckable(true);
            a->setChecked(true);
            connect(a, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
            break;
        case Command::Dtmf:
            break; // no click handler
        default: {
            const Command tag = e.tag;
            connect(a, &QAction::triggered, this, [this, tag] { RunCommand(tag); });
        }
        }
    }
}

void TfMainFrm::CreateToolBar() {
    tbar_ = addToolBar("Toolbar");
    tbar_->setObjectName("tbar");
    tbar_->setMovable(false);
    tbar_->setFloatable(false);
    tbar_->setIconSize(QSize(20, 20));
    tbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The tool bar's own view action is hidden and the window has no context menu, so View >
    // Toolbar is the only way to hide or show it.
    tbar_->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    for (const ToolDef& t : kTools) {
        if (!t.name) {
            // Hidden separators sit around the hidden buttons (Channel Edit, Print, Help) so that
            // no empty gaps show.
            tbar_->addSeparator()->setVisible(!t.hidden);
            continue;
        }
        // The hint serves both as the button's text, which the icon-only style does not show, and
        // as its tool tip.
        QAction* a = tbar_->addAction(ToolIcon(t.image), t.hint);
        a->setObjectName(t.name);
        a->setData(static_cast<int>(t.tag));
        a->setToolTip(t.hint);
        a->setVisible(!t.hidden);
        const Command tag = t.tag;
        connect(a, &QAction::triggered, this, [this, tag] { RunCommand(tag); });
    }
}

// pTree_ is the panel the splitter holds: a header strip with a close button above the tree.
void TfMainFrm::CreateTree() {
    pTree_ = new QWidget(this);
    pTree_->setObjectName("pTree");
    auto* layout = new QVBoxLayout(pTree_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* panel2 = new QWidget(pTree_);
    panel2->setObjectName("Panel2");
    auto* header = new QHBoxLayout(panel2);
    header->setContentsMargins(2, 2, 2, 2);
    header->addStretch();
    auto* treeHide = new QPushButton("X", panel2);
    treeHide->setObjectName("TreeHide");
    treeHide->setFixedSize(20, 20);
    header->addWidget(treeHide);
    connect(treeHide, &QPushButton::clicked, this, [this] { pTree_->hide(); });
    // The header with its X button starts hidden; View > Tree View is the visible way to hide and
    // show the tree.
    panel2->hide();
    layout->addWidget(panel2);

    cxTree_ = new QTreeWidget(pTree_);
    cxTree_->setObjectName("cxTree");
    cxTree_->setHeaderHidden(true);
    cxTree_->setColumnCount(1);
    // Nodes cannot be edited, and a double click runs the node's command instead of folding it.
    cxTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxTree_->setSelectionMode(QAbstractItemView::SingleSelection);
    cxTree_->setExpandsOnDoubleClick(false);
    cxTree_->setIconSize(QSize(16, 16));
    cxTree_->setMinimumWidth(120);
    layout->addWidget(cxTree_);
    pTree_->resize(kTreeWidth, pTree_->height());

    // The root node carries kRootNodeCommand; its text is set in BuildTree from the product name.
    root_ = new QTreeWidgetItem(cxTree_);
    root_->setIcon(0, AppIcon());
    root_->setData(0, kTagRole, static_cast<int>(kRootNodeCommand));

    // Both handlers go through Guarded, so an error while selecting a channel or opening an editor
    // shows a message box rather than leaving the slot.
    connect(cxTree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Guarded([&] { cxTreeClick(item); }); });
    connect(cxTree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { Guarded([&] { cxTreeDblClick(item); }); });
}

void TfMainFrm::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("MainBar");
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < kStatusPanelCount; ++i) {
        // The date and time are short and read whole; the other panels may be shortened.
        auto* panel = new StatusPanel(kPanelWidths[i], i == 1 || i == 2, bar);
        panel->setObjectName(QString("MainBarPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        bar->addWidget(panel);
        // panels_ is indexed as UpdateStatus and statusText use it, from 0 to kStatusPanelCount -
        // 1.
        panels_[static_cast<std::size_t>(i)] = panel;
    }
}

// Runs FormShow once, on the first show only; firstShown is emitted after it, so the handlers main
// connects (language warning, opening a file from the command line) find the window set up.
void TfMainFrm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    Guarded([this] { FormShow(); });
    emit firstShown();
}

// Order matters: the first model is applied before NewImage so the new image fits it, the band
// bounds are parsed from the band text, the tree is built after ApplyLanguage, and the grid is
// shown before Modified is cleared and the history reset, so the starting image is the base with
// nothing to undo.
void TfMainFrm::FormShow() {
    TALL& all = state_.all;
    mdi_->setBackground(QBrush(BackgroundTile()));
    root_->setIcon(0, AppIcon());
    // Test Online shows only when ShowTestOnline is 1; Modify password only when a universal
    // password is set.
    action("nTest_Line")->setVisible(all.ShowTestOnline == 1);
    action("nPwds_UpSv")->setVisible(!all.UniversalPassword.empty());
    // The Debug menu also shows at start when the debug marker file stands in the program folder.
    if (QFileInfo::exists(Q(all.ProgramFolder) + kDebugMarkerFile)) nDebug_->menuAction()->setVisible(true);

    // With no model in the table, ApplyModel is skipped and the image is made for whatever model
    // the state already holds.
    if (const TModelType* first = ModelTable().ModelAt(0))
        ApplyModel(all, first->Ident, BandList().CodeOf(first->DefaultBand), false);
    NewImage(all, false);
    // Listing the serial ports takes a few milliseconds; it runs just after the window is up.
    all.PortName = S(NormalisePortName(Q(all.PortName)));
    QTimer::singleShot(0, this, [this] {
        Guarded([this] {
            FillPorts();
            UpdateStatus();
        });
    });
    std::tie(all.BandLowerMHz, all.BandUpperMHz) = ParseBandText(all.BandText);
    fileName_.clear();
    ApplyLanguage(state_, this, false);
    BuildTree();
    UpdateStatus();
    ShowChildWindow(ChildKind::ChsInfo);
    all.Modified = 0;
    history_.Reset(all);
    UpdateEditActions();
    cxTree_->expandAll();
    cxTree_->setCurrentItem(root_);
    // Runs after the tree holds its nodes, so their widths count.
    FitTree();
    timer_->start();
}

// Measures every node with the tree's delegate plus its indentation, then adds frame and margins.
// Example: a widest node of 150 with a 2-pixel frame gives 154, so the tree stays at 185; 300
// gives 304; 500 is capped at 370.
void TfMainFrm::FitTree() {
    // The tree is at least as wide as its designed width and shows its longest node text whole.
    auto* splitter = qobject_cast<QSplitter*>(pTree_->parentWidget());
    if (!splitter) return;
    // The column's own width follows the tree's width; its texts' width does not, so a tree
    // widened for one language comes back for another.
    // What a node needs: its indentation and what the tree's delegate draws (icon, text, padding).
    QStyleOptionViewItem option;
    option.initFrom(cxTree_);
    option.decorationSize = cxTree_->iconSize();
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    const QAbstractItemModel* model = cxTree_->model();
    int texts = 0;
    // A std::function so the lambda can call itself for child nodes; depth counts indentation
    // steps.
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            texts = std::max(texts, depth * cxTree_->indentation() +
                                        cxTree_->itemDelegate()->sizeHint(option, index).width());
            walk(index, depth + 1);
        }
    };
    // When the root is decorated, even top-level nodes are indented once, for the branch
    // indicator.
    walk(QModelIndex(), cxTree_->rootIsDecorated() ? 1 : 0);
    // Around the tree: its frame and the margins of its panel.
    const QMargins around = pTree_->layout() ? pTree_->layout()->contentsMargins() : QMargins();
    const int wanted = texts + 2 * cxTree_->frameWidth() + around.left() + around.right();
    const int tree = std::max(kTreeWidth, std::min(wanted, 2 * kTreeWidth));
    // The MDI side gets at least 200 pixels even while the splitter is not yet laid out wider.
    const int total = std::max(splitter->width(), tree + 200);
    splitter->setSizes({tree, total - tree});
}

// PortName ends up as the matching listed entry, as an existing device path that is not listed, or
// as the first listed entry; with an empty list it keeps its normalised value.
void TfMainFrm::FillPorts() {
    // The existing ports, USB adapters first, then the simulated radio: on a computer without a
    // serial port the program starts ready to talk to the simulated radio.
    cxCom_->clear();
    const std::vector<PortEntry> entries = PortEntries(state_.lang);
    for (const PortEntry& entry : entries)
        cxCom_->addItem(entry.portName);
    const QString port = NormalisePortName(Q(state_.all.PortName));
    state_.all.PortName = S(port);
    // A negative index means the port is not among the listed entries.
    const int index = FindPortEntry(entries, port);
    if (index >= 0) {
        cxCom_->setCurrentIndex(index);
        return;
    }
    // A device path that exists stays chosen (a simulated radio's link is not in the listing).
    if (IsExistingDevicePath(port) || cxCom_->count() == 0) return;
    // An unknown saved port is replaced by the first entry and written back to PortName.
    cxCom_->setCurrentIndex(0);
    state_.all.PortName = S(cxCom_->itemText(0));
}

// Searches every QAction below the window, menus and tool bar included, by object name and returns
// the first match, or nullptr when none has it; callers check for nullptr.
QAction* TfMainFrm::action(const QString& name) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name) return a;
    return nullptr;
}

// Rebuilds all nodes below the root each time. Entries that are invisible are skipped, so the
// positions of the later nodes shift with them.
void TfMainFrm::BuildTree() {
    root_->setText(0, Q(state_.all.TitlePrefix + state_.all.ProductName));
    qDeleteAll(root_->takeChildren());
    const QIcon nodeIcon = NodeIcon();
    for (const char* name : kTreeEntries) {
        QAction* a = action(name);
        if (!a || !a->isVisible()) continue;
        auto* node = new QTreeWidgetItem(root_, {a->toolTip()});
        node->setIcon(0, nodeIcon);
        node->setData(0, kTagRole, a->data().toInt());
    }
    // Channel nodes are added only for radios of up to 16 channels, below the second visible node,
    // which with kTreeEntries' order is Channel Information.
    if (state_.all.ChannelCount <= 16 && root_->childCount() >= 2) {
        QTreeWidgetItem* channels = root_->child(1);
        for (int k = 1; k <= state_.all.ChannelCount; ++k) {
            // With the default text, channel 3 reads "No. -  3" (the prefix, a space, then the
            // number).
            auto* node = new QTreeWidgetItem(channels, {lNoShow_->text() + " " + QString::number(k)});
            node->setIcon(0, nodeIcon);
            // Channel nodes are told apart by their tag; the channel number comes from the node's
            // position, not from its text.
            node->setData(0, kTagRole, static_cast<int>(kChannelNodeCommand));
        }
    }
    cxTree_->expandAll();
}

// Fills every panel from the current state and the language texts; the clock timer updates only
// the time afterwards, so the date changes only when this runs again.
void TfMainFrm::UpdateStatus() {
    const TALL& all = state_.all;
    const QDateTime now = QDateTime::currentDateTime();
    panels_[0]->clear();
    panels_[1]->setText(now.toString("yyyy/MM/dd"));
    panels_[2]->setText(now.toString("HH:mm:ss"));
    panels_[3]->setText(lCom_->text() + PortDisplayName(Q(all.PortName), state_.lang));
    panels_[4]->setText(Q(all.ModelName));
    panels_[5]->setText(Q(all.BandText));
    // The sales area shows only when ShowSalesArea is 1, after two spaces; otherwise the panel
    // holds two spaces.
    panels_[6]->setText(all.ShowSalesArea == 1 ? "  " + SalesAreaText(all) : "  ");
    panels_[7]->setText(Q(state_.lang.Tel));
    panels_[8]->setText(all.AlignmentIncluded == 1 ? clMain00_->text() : QString());
    panels_[9]->setText(all.FactoryIncluded == 1 ? clMain01_->text() : QString());
    // Tool tips repeat the texts so that panels shortened with an ellipsis can still be read
    // whole.
    for (QLabel* panel : panels_)
        panel->setToolTip(panel->text());

    // The title gains " [path]" while the image belongs to a file.
    QString title = Q(all.TitlePrefix + all.ProductName + " " + all.Version);
    if (!fileName_.isEmpty()) title += " [" + fileName_ + "]";
    setWindowTitle(title);
}

void TfMainFrm::TimerTimer() {
    panels_[2]->setText(QTime::currentTime().toString("HH:mm:ss"));
}

// Panels outside 0 to kStatusPanelCount - 1 give an empty text.
QString TfMainFrm::statusText(int panel) const {
    if (panel < 0 || panel >= kStatusPanelCount) return {};
    return panels_[static_cast<std::size_t>(panel)]->text();
}

// children_ keeps one frame per ChildKind; a null entry or a hidden frame means no editor of that
// kind is open.
QMdiSubWindow* TfMainFrm::liveSubWindow(ChildKind kind) const {
    QMdiSubWindow* sub = children_[static_cast<std::size_t>(kind)];
    // A closed child waits for its deletion hidden; it no longer counts.
    return sub && !sub->isHidden() ? sub : nullptr;
}

// Null when no live frame of that kind exists or its widget is not a TfChildWindow.
TfChildWindow* TfMainFrm::childWindow(ChildKind kind) const {
    QMdiSubWindow* sub = liveSubWindow(kind);
    return sub ? qobject_cast<TfChildWindow*>(sub->widget()) : nullptr;
}

// At most one editor per kind: an open one is brought forward, otherwise a new one is made by
// childFactory_ when set or by CreateChildWindow. A factory returning null leaves the area as it
// was.
void TfMainFrm::ShowChildWindow(ChildKind kind) {
    QMdiSubWindow* sub = liveSubWindow(kind);
    if (!sub) {
        std::unique_ptr<TfChildWindow> child =
            childFactory_ ? childFactory_(kind) : CreateChildWindow(kind, state_, *this);
        if (!child) return;
        // Fixed-border kinds get a custom frame with title, system menu, minimise and close
        // buttons only, so it offers no maximise button.
        const bool fixed = std::find(std::begin(kFixedBorderKinds), std::end(kFixedBorderKinds), kind) !=
                           std::end(kFixedBorderKinds);
        const Qt::WindowFlags flags = fixed ? Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                  Qt::WindowCloseButtonHint
                                            : Qt::WindowFlags();
        sub = mdi_->addSubWindow(child.release(), flags);
        // Closing the frame deletes it and its editor; until then liveSubWindow treats the hidden
        // frame as gone.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        FreeMenuShortCuts(sub);
        children_[static_cast<std::size_t>(kind)] = sub;
        // The frame is shown before FitFrame, so the editor has laid out its translated texts when
        // its size is read.
        sub->show();
        FitFrame(sub);
    }
    sub->show();
    // A minimised editor is restored before it is activated and given the focus.
    if (sub->isMinimized()) sub->showNormal();
    mdi_->setActiveSubWindow(sub);
    sub->widget()->setFocus();
}

// Example: a viewport of 800 by 600, the frame at (100, 50) and a size hint of 900 by 400: bounded
// to 700 by 550 gives 700 by 400; a minimum width of 750 makes it 750 by 400, and x becomes max(0,
// min(100, 800 - 750)) = 50.
void TfMainFrm::FitFrame(QMdiSubWindow* sub) {
    // The editor took its size from its translated texts while it was first shown: the frame
    // follows it, so it neither cuts the editor nor leaves a strip beside it, and it stays within
    // the main window's room where the editor can shrink.
    QWidget* child = sub->widget();
    if (!child) return;
    if (QLayout* layout = child->layout()) layout->activate();
    const QSize area = mdi_->viewport()->size();
    QSize size = sub->sizeHint();
    if (!area.isEmpty()) size = size.boundedTo(area - QSize(sub->x(), sub->y()));
    sub->resize(size.expandedTo(sub->minimumSizeHint()));
    // A frame that cannot shrink moves towards the top left corner until it fits.
    const int x = std::max(0, std::min(sub->x(), area.width() - sub->width()));
    const int y = std::max(0, std::min(sub->y(), area.height() - sub->height()));
    if (x != sub->x() || y != sub->y()) sub->move(x, y);
    // RefitFrames compares the frame's size with this to tell a fitted frame from one the user
    // resized.
    sub->setProperty(kFittedSizeProperty, sub->size());
}

void TfMainFrm::RefitFrames() {
    // The room changed (the main window's first showing settles after its editors opened, or the
    // user resized it): frames still at the size they were fitted to follow it; a frame the user
    // has resized keeps its size.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (!sub->isMaximized() && !sub->isMinimized() && sub->property(kFittedSizeProperty).toSize() == sub->size())
            FitFrame(sub);
}

void TfMainFrm::FreeMenuShortCuts(QMdiSubWindow* sub) {
    // The frame's own menu closes it with Ctrl+W on this platform, which is Write To Radio here:
    // the frame gives up every key a menu entry of the main window uses.
    if (!sub->systemMenu()) return;
    // Every short cut of every menu bar action is collected, the second Redo key included.
    QList<QKeySequence> taken;
    for (QAction* a : menuBar()->findChildren<QAction*>())
        if (!a->shortcut().isEmpty()) taken << a->shortcuts();
    for (QAction* a : sub->systemMenu()->actions()) {
        QList<QKeySequence> keys = a->shortcuts();
        keys.removeIf([&taken](const QKeySequence& k) { return taken.contains(k); });
        // Only actions that lost a key are changed; the rest keep their short cuts as they were.
        if (keys.size() != a->shortcuts().size()) a->setShortcuts(keys);
    }
}

// Two jobs on the filter installed on the application: a resize of the MDI viewport refits the
// frames (the event still goes on), and a short cut of a visible, enabled File or Program entry is
// taken from the focused control. Example: Ctrl+A in a text field would select all; ignoring the
// override leaves the key unclaimed, so Save As runs.
bool TfMainFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && mdi_ && watched == mdi_->viewport()) {
        RefitFrames();
        return false;
    }
    if (event->type() != QEvent::ShortcutOverride) return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets in the main window's own window take part; dialogs keep their keys.
    if (!widget || widget->window() != this) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (int menu : kOverridingMenus) {
        const QMenu* m = menuBar()->findChild<QMenu*>(kMenus[menu].name);
        if (!m) continue;
        for (const QAction* a : m->actions()) {
            // Only the primary short cut of an entry is compared.
            if (!a->isVisible() || !a->isEnabled() || a->shortcut() != pressed) continue;
            // Not taken by the control: the menu entry's short cut runs.
            event->ignore();
            return true;
        }
    }
    return false;
}

// A child that refuses to close stays in the area and keeps its children_ entry; each closed one
// is removed from the area and from children_ at once.
void TfMainFrm::CloseChildren() {
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->close()) continue;
        // Out of the area at once, so that a new window of the same kind can open before the old
        // one is deleted.
        if (mdi_->subWindowList().contains(sub)) mdi_->removeSubWindow(sub);
        for (auto& entry : children_)
            if (entry == sub) entry = nullptr;
    }
}

// CurrentChannelRow repaints the grid's row of the current channel, FreshGrid replaces every
// editor with a new grid, ChannelEdit and AllRows reload the editor or the grid from the image;
// each of them does nothing when its window is not open.
void TfMainFrm::RefreshChildren(Refresh what) {
    switch (what) {
    case Refresh::CurrentChannelRow:
        if (TfChildWindow* grid = childWindow(ChildKind::ChsInfo))
            grid->RefreshChannel(state_.all.CurrentChannel);
        break;
    case Refresh::FreshGrid:
        // Every child closes here, not only the grid, since they all showed the image being
        // replaced.
        CloseChildren();
        ShowChildWindow(ChildKind::ChsInfo);
        break;
    case Refresh::ChannelEdit:
        if (TfChildWindow* edit = childWindow(ChildKind::InfoEdit)) edit->ReloadFromImage();
        break;
    case Refresh::AllRows:
        if (TfChildWindow* grid = childWindow(ChildKind::ChsInfo)) grid->ReloadFromImage();
        break;
    }
}

// Moves the tree's selection to the current channel when channel nodes exist (channel 1 is the
// first node), then opens or reloads the channel editor as follow asks.
void TfMainFrm::SyncChannelSelection(ChannelFollow follow) {
    const int channel = state_.all.CurrentChannel;
    if (state_.all.ChannelCount <= 16 && root_->childCount() >= 2) {
        QTreeWidgetItem* channels = root_->child(1);
        if (channel >= 1 && channel <= channels->childCount())
            cxTree_->setCurrentItem(channels->child(channel - 1));
    }
    if (follow == ChannelFollow::ShowEdit) ShowChildWindow(ChildKind::InfoEdit);
    if (follow == ChannelFollow::ReloadEdit)
        if (TfChildWindow* edit = childWindow(ChildKind::InfoEdit)) edit->ReloadFromImage();
}

// Acts only on the current item, so a click that did not select the node is ignored. The third
// channel node sets CurrentChannel to 3 and reloads an open channel editor.
void TfMainFrm::cxTreeClick(QTreeWidgetItem* item) {
    if (!item || item != cxTree_->currentItem()) return;
    if (item->data(0, kTagRole).toInt() != static_cast<int>(kChannelNodeCommand) || !item->parent()) return;
    state_.all.CurrentChannel = item->parent()->indexOfChild(item) + 1;
    SyncChannelSelection(ChannelFollow::ReloadEdit);
}

void TfMainFrm::cxTreeDblClick(QTreeWidgetItem* item) {
    if (!item || item != cxTree_->currentItem()) return;
    // Any node other than a channel node runs its tag as a command, the same as its menu entry.
    const auto tag = static_cast<Command>(item->data(0, kTagRole).toInt());
    if (tag == kChannelNodeCommand) {
        cxTreeClick(item);
        return;
    }
    RunCommand(tag);
}

// Turns any exception into a message box, so no error escapes a slot or an event handler.
template <typename F> void TfMainFrm::Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError("Unexpected error.");
    }
}

// A failure while showing the message is swallowed; this is the last place an error can be
// reported.
void TfMainFrm::ShowError(const QString& text) {
    try {
        ShowMessageBox(state_, Q(state_.lang.Confirmation), text, kMsgOk, this);
    } catch (...) {
        // Nothing more can be reported.
    }
}

// messageKey names a text of the language file; the answer is compared with kResultYes by the
// callers.
int TfMainFrm::Ask(const std::string& messageKey) {
    return ShowMessageBox(state_, Q(state_.lang.Confirmation), Q(state_.lang.Text(messageKey)), kMsgYesNo,
                          this);
}

// All menu entries except Exit, Tree View, Toolbar and Status bar, all tool buttons and tree
// double clicks arrive here.
void TfMainFrm::RunCommand(Command tag) {
    Guarded([this, tag] {
        // Undo, redo and the channel commands leave the keyboard where the user works.
        if (tag < Command::Undo || tag > Command::RemoveChannel) cxTree_->setFocus();
        Dispatch(tag);
    });
}

void TfMainFrm::Dispatch(Command tag) {
    bool isChild = false;
    // A tag that opens an editor needs nothing else; all other tags go through the switch.
    const ChildKind kind = KindOf(tag, isChild);
    if (isChild) {
        ShowChildWindow(kind);
        return;
    }
    switch (tag) {
    case Command::New:
        NewFile();
        break;
    case Command::Open:
        OpenFile();
        break;
    case Command::OpenBackup:
        OpenBackup();
        break;
    case Command::TraceLog:
        ChooseTraceLog();
        break;
    case Command::Save:
        SaveFile();
        break;
    case Command::SaveAs:
        // With no name, SaveFile asks for a path.
        fileName_.clear();
        SaveFile();
        break;
    // After a successful reading the backup is kept first, before anything can change the image;
    // the image then belongs to no file.
    case Command::ReadRadio:
        if (ShowReadRadio(state_, this)) {
            KeepBackup();
            fileName_.clear();
            UpdateStatus();
            BuildTree();
            RefreshChildren(Refresh::FreshGrid);
            // Undo never crosses from one radio or file to another.
            history_.Reset(state_.all);
            UpdateEditActions();
        }
        break;
    case Command::Undo:
        Undo();
        break;
    case Command::Redo:
        Redo();
        break;
    case Command::Cut:
    case Command::Copy:
    case Command::Paste:
    case Command::Delete:
    case Command::MoveUp:
    case Command::MoveDown:
    case Command::InsertChannel:
    case Command::RemoveChannel:
        RunEditCommand(EditCommandOf(tag));
        break;
    case Command::WriteRadio:
        // Edits no window recorded yet become a step before the write, so they stay apart from
        // what the write puts into the image.
        history_.Record(state_.all, clChange_->text());
        ShowWriteRadio(state_, this);
        // The write time stamped into the image is no change of the user's.
        history_.Absorb(state_.all);
        break;
    case Command::AlterPwd:
        ShowAlterPwd(state_, this);
        break;
    case Command::Model:
        ChooseModel();
        break;
    case Command::Port: {
        TfSetPort dialog(state_, this);
        dialog.exec();
        // The port panel shows the port the dialog chose.
        UpdateStatus();
        break;
    }
    case Command::Language:
        ChooseLanguage();
        break;
    case Command::Cascade:
        mdi_->cascadeSubWindows();
        break;
    case Command::TileHorizontal:
        TileChildren(Qt::Horizontal);
        break;
    case Command::TileVertical:
        TileChildren(Qt::Vertical);
        break;
    case Command::ArrangeIcons:
        ArrangeIcons();
        break;
    case Command::CloseAll: {
        // Closed last to first from a copy of the list, since each close can delete its frame.
        const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            (*it)->close();
        break;
    }
    case Command::About: {
        TfFrmAbout about(state_, this);
        about.exec();
        break;
    }
    case Command::DebugSetting:
        ShowDebugFrm(state_, this);
        UpdateStatus();
        // RecordChange adds a step named after the menu entry only when the dialog changed the
        // image.
        RecordChange(EntryText("nDebugSetting"));
        break;
    case Command::FactorySetting:
        ShowFactoryFrm(state_, this);
        UpdateStatus();
        // Factory records written into the image are one step.
        RecordChange(EntryText("nFactorySetting"));
        break;
    case Command::ImportChannels:
        if (ImportChannels(state_, this, MenuText("nImport_Chs"))) {
            UpdateStatus();
            RefreshChildren(Refresh::AllRows);
            RefreshChildren(Refresh::ChannelEdit);
            // The whole import is one undo step.
            RecordChange(MenuText("nImport_Chs"));
        }
        break;
    case Command::ExportChannels:
        ExportChannels(state_, this, MenuText("nExport_Chs"));
        break;
    case Command::Print:
        PrintProgramSheet(state_, this, MenuText("nPrint_YsTo"));
        break;
    case Command::PrintPreview:
        PreviewProgramSheet(state_, this, MenuText("nPrint_Show"));
        break;
    case Command::ExportPdf:
        ExportProgramSheetPdf(state_, this, MenuText("nExport_Pdf"));
        break;
    default:
        break; // test online, help topics and embedded message do nothing
    }
}

// Removes the mnemonic in both forms, "(&C)" and a lone "&", and the "..."; "&Import Channels..."
// gives "Import Channels", "Channels (&C)..." gives "Channels". A missing action gives an empty
// text.
QString TfMainFrm::MenuText(const char* name) const {
    const QAction* a = action(name);
    if (!a) return {};
    // Built once on first use and shared by every later call.
    static const QRegularExpression mnemonic(R"(\(&.\)|&)");
    return a->text().remove(mnemonic).remove("...").trimmed();
}

bool TfMainFrm::AskSaveChanges() {
    // A save that was asked for but did not happen stops the command, so no changes are lost.
    if (state_.all.Modified != 1) return true;
    // Any answer but Yes goes on without saving, and the changes are dropped by the command.
    if (Ask("SaveProgram") != kResultYes) return true;
    return SaveFile();
}

void TfMainFrm::NewFile() {
    if (!AskSaveChanges()) return;
    ResetImage();
}

// Replaces the image with a new one and drops the file name, all editors and the undo history;
// Modified is cleared only after the new grid is shown.
void TfMainFrm::ResetImage() {
    NewImage(state_.all, true);
    fileName_.clear();
    UpdateStatus();
    RefreshChildren(Refresh::FreshGrid);
    state_.all.Modified = 0;
    history_.Reset(state_.all);
    UpdateEditActions();
}

std::string TfMainFrm::BackupFolder() const {
    return kv::BackupFolderOf(state_.all.ProgramFolder, kv::CurrentFolderEnvironment());
}

void TfMainFrm::KeepBackup() {
    // The reading as it came from the radio, before any change of the user's.
    const kv::BackupResult r = kv::SaveBackup(state_.all, BackupFolder(), kv::LocalTimeNow());
    // A failed backup is only reported; the reading stays in the image.
    if (!r.ok) ShowError(clBackupError_->text().arg(QString::fromLocal8Bit(r.error.c_str())));
}

void TfMainFrm::OpenBackup() {
    if (!AskSaveChanges()) return;
    // The folder is made on the first reading; made here, the dialog opens in it before that too.
    const std::string folder = BackupFolder();
    // The error_code overload keeps a failure to make the folder from throwing.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const QString path = AskFileName(state_, this, false, MenuText("nOpen_Backup"), Q(folder), kDataFilter);
    if (path.isEmpty()) return;
    OpenDataFile(path);
}

// Toggles logging: while a log file is set, Yes on the question passes an empty path to
// SaveTraceLogSetting; otherwise the path asked for is passed. Cancelling either question changes
// nothing.
void TfMainFrm::ChooseTraceLog() {
    const std::string current = kv::TraceLogSetting(state_.all);
    std::string next;
    if (!current.empty()) {
        // Logging: the entry offers to stop it.
        if (ShowMessageBox(state_, Q(state_.lang.Confirmation), clTraceOn_->text().arg(Q(current)), kMsgYesNo,
                           this) != kResultYes)
            return;
    } else {
        const QString path = AskFileName(state_, this, true, MenuText("nTrace_Log"), Q(state_.all.ProgramFolder),
                                         kTraceFilter);
        if (path.isEmpty()) return;
        next = S(path);
    }
    std::string error;
    if (!kv::SaveTraceLogSetting(state_.all, next, &error)) ShowError(QString::fromLocal8Bit(error.c_str()));
}

void TfMainFrm::OpenFile() {
    if (!AskSaveChanges()) return;
    const QString path = AskFileName(state_, this, false, "Open",
                                     StartFolder(state_, FolderKind::Data, Q(state_.all.ProgramFolder)), kDataFilter);
    if (path.isEmpty()) return;
    // The folder is remembered before the load, so it is kept even when the file turns out
    // unusable.
    RememberFolder(state_, FolderKind::Data, path);
    OpenDataFile(path);
}

// Also called from main for a file named on the command line, without the save question or the
// folder memory of OpenFile. On success the image counts as unmodified and starts a new undo
// history.
void TfMainFrm::OpenDataFile(const QString& path) {
    fileName_ = path;
    const LoadOutcome outcome = LoadDataFile(state_.all, S(path));
    if (outcome.result != LoadResult::Ok) {
        // The image still is what it was; it no longer belongs to any file the user can trust.
        fileName_.clear();
        UpdateStatus();
        switch (outcome.result) {
        case LoadResult::ModelWrong:
            // "ModError" and "FileError" are message keys of the language file, shown for a file
            // of another model and for a short file.
            ShowConfirmation(state_, "ModError", this);
            break;
        case LoadResult::Truncated:
            ShowConfirmation(state_, "FileError", this);
            break;
        default:
            ShowError(Q(outcome.detail));
            break;
        }
        return;
    }
    BuildTree();
    UpdateStatus();
    RefreshChildren(Refresh::FreshGrid);
    state_.all.Modified = 0;
    history_.Reset(state_.all);
    UpdateEditActions();
}

// MarkSaved marks the history's current state as the saved one. On a failed write the step
// recorded above stays and the error is shown.
bool TfMainFrm::WriteFile(const QString& path) {
    std::string error;
    // Changes no window recorded yet are a step of their own; the write time the save stamps
    // into the image belongs to the saved state.
    history_.Record(state_.all, clChange_->text());
    if (SaveDataFile(state_.all, S(path), &error)) {
        history_.Absorb(state_.all);
        history_.MarkSaved();
        UpdateEditActions();
        return true;
    }
    ShowError(Q(error));
    return false;
}

// Without a name the user is asked; "radio" becomes "radio.dat" while "radio.bak" keeps its
// suffix, and an existing file needs a Yes. fileName_ keeps a path only if the write succeeded.
// The title is refreshed either way.
bool TfMainFrm::SaveFile() {
    bool saved = false;
    if (!fileName_.isEmpty()) {
        saved = WriteFile(fileName_);
    } else {
        QString path = AskFileName(state_, this, true, "Save",
                                   StartFolder(state_, FolderKind::Data, Q(state_.all.ProgramFolder)), kDataFilter);
        if (!path.isEmpty()) {
            RememberFolder(state_, FolderKind::Data, path);
            if (QFileInfo(path).suffix().isEmpty()) path += ".dat";
            fileName_ = path;
            if (QFileInfo::exists(path) && Ask("FileExists") != kResultYes)
                fileName_.clear();
            else if (!(saved = WriteFile(path)))
                fileName_.clear();
        }
    }
    UpdateStatus();
    return saved;
}

// Order: the dialog, the ClearData question when the image is modified, the model lookup, the save
// question, then the change. A No or a cancelled save leaves model and image as they were.
void TfMainFrm::ChooseModel() {
    TfModel dialog(state_, this);
    dialog.exec();
    if (!dialog.confirmed()) return;
    if (state_.all.Modified == 1 && Ask("ClearData") != kResultYes) return;
    const TModelType* model = ModelTable().FindByName(S(dialog.modelText()));
    if (!model) return;
    // New's save question comes before the model changes: the changes are saved as what they are,
    // and a save that was wanted but did not happen leaves the model and the image as they were.
    if (!AskSaveChanges()) return;
    // The model change and the new image it brings are one step that undo can take back.
    history_.Record(state_.all, clChange_->text());
    // ResetImage below resets the history; the copy brings it back afterwards, so undo can take
    // back the model change, which is recorded as one step and marked saved.
    const UndoHistory kept = history_;
    ApplyModel(state_.all, model->Ident, BandList().CodeOf(S(dialog.bandText())), true);
    BuildTree();
    ResetImage();
    history_ = kept;
    history_.Record(state_.all, EntryText("nMode_Sels"));
    history_.MarkSaved();
    UpdateEditActions();
}

// Removes only '&', keeping "..." and a bracketed mnemonic's brackets; "&Model Information" gives
// "Model Information".
QString TfMainFrm::EntryText(const char* name) const {
    const QAction* a = action(name);
    return a ? a->text().remove('&') : QString();
}

// An empty label is replaced by the translated "Change"; Undo and Redo are refreshed only when
// Record reports a new step.
void TfMainFrm::RecordChange(const QString& label, const QString& mergeKey) {
    if (history_.Record(state_.all, label.isEmpty() ? clChange_->text() : label, mergeKey))
        UpdateEditActions();
}

void TfMainFrm::Undo() {
    // A change no window recorded yet is a step of its own, undone first.
    history_.Record(state_.all, clChange_->text());
    // Taken after the pending change was recorded, so ShowRestoredImage compares with the state
    // really being left.
    const ImageState left = history_.Current();
    if (history_.Undo(state_.all)) ShowRestoredImage(left);
}

void TfMainFrm::Redo() {
    // Taken before Record; when Record adds a step the redo branch is gone and nothing is
    // restored.
    const ImageState left = history_.Current();
    if (history_.Record(state_.all, clChange_->text())) {
        // Something changed since the undo: there is nothing left to redo.
        UpdateEditActions();
        return;
    }
    if (history_.Redo(state_.all)) ShowRestoredImage(left);
}

// When undo or redo crosses a model change, the band bounds, the tree and every editor are rebuilt
// for the restored model; otherwise each open editor just shows the restored image.
void TfMainFrm::ShowRestoredImage(const ImageState& before) {
    if (!before.SameModel(history_.Current())) {
        std::tie(state_.all.BandLowerMHz, state_.all.BandUpperMHz) = ParseBandText(state_.all.BandText);
        BuildTree();
        RefreshChildren(Refresh::FreshGrid);
    } else {
        for (QMdiSubWindow* sub : mdi_->subWindowList())
            if (auto* child = qobject_cast<TfChildWindow*>(sub->widget()); child && !sub->isHidden())
                child->ShowImage();
    }
    UpdateStatus();
    UpdateEditActions();
}

// Example: with the default format "&Undo %1" and the label "Import Channels", the menu entry
// reads "&Undo Import Channels" and the tool button's tip "Undo Import Channels"; an empty label
// leaves "&Undo" after the trim.
void TfMainFrm::UpdateEditActions() {
    auto show = [this](const char* name, const char* tool, const QLabel* format, const QString& label,
                       bool enabled) {
        const QString text = format->text().arg(label).trimmed();
        for (QAction* a : {action(name), action(tool)}) {
            if (!a) continue;
            a->setEnabled(enabled);
            if (a->objectName() == name)
                a->setText(text);
            else
                a->setToolTip(QString(text).remove('&'));
        }
    };
    show("nUndo", "tbUndo", clUndo_, history_.UndoLabel(), history_.CanUndo());
    show("nRedo", "tbRedo", clRedo_, history_.RedoLabel(), history_.CanRedo());
    // The channel commands act on the channel grid while it is the active window.
    QMdiSubWindow* sub = mdi_->currentSubWindow();
    auto* child = sub ? qobject_cast<TfChildWindow*>(sub->widget()) : nullptr;
    // The channel commands are enabled only when the active window is the channel grid.
    const bool grid = child && child->kind() == ChildKind::ChsInfo;
    for (const EditEntryDef& e : kEditEntries)
        if (e.tag != Command::Undo && e.tag != Command::Redo)
            if (QAction* a = action(e.name)) a->setEnabled(grid);
}

// The command goes to the active editor; it is the grid whenever the entries are enabled.
void TfMainFrm::RunEditCommand(EditCommand command) {
    QMdiSubWindow* sub = mdi_->currentSubWindow();
    if (auto* child = sub ? qobject_cast<TfChildWindow*>(sub->widget()) : nullptr)
        child->RunEditCommand(command);
}

void TfMainFrm::ChooseLanguage() {
    TfSetLanguage dialog(state_, this);
    dialog.exec();
    if (!dialog.changed()) return;
    // languageFound is reported after the window is rebuilt in the new language.
    const bool languageFound = LoadLanguage(state_.all, state_.lang, state_.all.LanguageName);
    ApplyLanguage(state_, this, true);
    UpdateStatus();
    // The editors are closed and the grid reopened so they are built with the new texts; the tree
    // is refitted because its node widths change with the language.
    CloseChildren();
    BuildTree();
    ShowChildWindow(ChildKind::ChsInfo);
    FitTree();
    UpdateEditActions();
    // The image is untouched by a language change, so its unsaved changes stay marked.
    LanguageLoaded(state_, languageFound, this);
}

// Splits the viewport evenly among the frames that are neither minimised nor hidden. Example:
// three frames in a viewport 600 high, horizontally, take y 0, 200 and 400, each 200 high.
void TfMainFrm::TileChildren(Qt::Orientation orientation) {
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (!sub->isMinimized() && !sub->isHidden()) subs << sub;
    if (subs.isEmpty()) return;
    const QRect area = mdi_->viewport()->rect();
    const int n = static_cast<int>(subs.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = subs[i];
        // A maximised frame is restored first so that its geometry can be set.
        if (sub->isMaximized()) sub->showNormal();
        if (orientation == Qt::Horizontal)
            sub->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
        else
            sub->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
    }
}

// Lines the minimised frames up along the bottom from the left, each after the last; the row does
// not wrap.
void TfMainFrm::ArrangeIcons() {
    int x = 0;
    const int bottom = mdi_->viewport()->height();
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->isMinimized()) continue;
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

// The exit question comes first, then the save question when the image is modified. The clock
// stops and the settings are written even when writing them reports an error; an exception shows
// its message and the window closes all the same.
void TfMainFrm::closeEvent(QCloseEvent* event) {
    try {
        if (Ask("ExitProgram") != kResultYes) {
            event->ignore();
            return;
        }
        if (state_.all.Modified == 1 && Ask("SaveProgram") == kResultYes && !SaveFile()) {
            // The changes were to be saved but were not: stay open rather than lose them.
            event->ignore();
            return;
        }
        timer_->stop();
        std::string error;
        if (!SaveSystemSettings(state_.all, &error)) ShowError(Q(error));
        event->accept();
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
        event->accept();
    }
}

} // namespace kv::gui
