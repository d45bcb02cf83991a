// Start-up yardstick: a plain Qt Widgets program of the same shape as kv5208's main window (menu,
// tool bar, tree, MDI area with one 16 x 11 table, ten-panel status bar), shown maximised. With
// KV5208_QUIT_AFTER_SHOW=1 it leaves as soon as the window has been shown, as kv5208 does.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdlib>
#include <cstring>

namespace {

// Every widget is built in the constructor, so all of that cost falls before main's showMaximized;
// main must set quitAfterShow before the window is shown for it to have any effect.
class Window : public QMainWindow {
  public:
    Window() {
        // Six menus of five entries each, 30 actions in all.
        const char* menus[] = {"&File", "&Edit", "&Program", "&Setup", "&View", "&Help"};
        for (const char* title : menus) {
            QMenu* menu = menuBar()->addMenu(title);
            for (int i = 0; i < 5; ++i)
                menu->addAction(QString("Entry %1").arg(i + 1));
        }
        QToolBar* tools = addToolBar("Tools");
        // The six icons come from the current style, so loading them counts toward start-up too.
        const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon,         QStyle::SP_DirOpenIcon,
                                                QStyle::SP_DialogSaveButton, QStyle::SP_ComputerIcon,
                                                QStyle::SP_ArrowDown,        QStyle::SP_ArrowUp};
        for (auto icon : icons)
            tools->addAction(style()->standardIcon(icon), "Tool");

        auto* tree = new QTreeWidget;
        tree->setHeaderHidden(true);
        auto* root = new QTreeWidgetItem(tree, {"KV-5208"});
        for (int i = 0; i < 6; ++i) {
            auto* node = new QTreeWidgetItem(root, {QString("Node %1").arg(i + 1)});
            // Only the second node gets children, so the tree holds 1 + 6 + 16 = 23 items, and
            // expandAll shows every one of them.
            if (i == 1)
                for (int k = 1; k <= 16; ++k)
                    new QTreeWidgetItem(node, {QString("No. -  %1").arg(k)});
        }
        tree->expandAll();

        auto* mdi = new QMdiArea;
        // Each of the 176 cells shows r * 11 + c, so the numbers run from 0 to 175; row 2, column
        // 3 shows 25.
        auto* table = new QTableWidget(16, 11);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 11; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString::number(r * 11 + c)));
        QMdiSubWindow* sub = mdi->addSubWindow(table);
        sub->resize(900, 520);

        auto* split = new QSplitter;
        split->addWidget(tree);
        split->addWidget(mdi);
        // The widths are 185 for the tree and 1000 for the MDI area, and the splitter shares any
        // difference from its real width in proportion.
        split->setSizes({185, 1000});
        setCentralWidget(split);

        for (int i = 0; i < 10; ++i)
            statusBar()->addWidget(new QLabel(QString("Panel %1").arg(i)));
    }
    bool quitAfterShow = false;

  protected:
    // A window can be shown more than once, so shown_ lets only the first show schedule the exit.
    // The zero-delay timer is needed because this event arrives inside showMaximized, before exec
    // has started a loop for exit to end.
    void showEvent(QShowEvent* event) override {
        QMainWindow::showEvent(event);
        if (quitAfterShow && !shown_) QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        shown_ = true;
    }

  private:
    bool shown_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Window window;
    const char* quit = std::getenv("KV5208_QUIT_AFTER_SHOW");
    // Only the exact value "1" turns this on; an unset variable or any other text leaves the
    // window open.
    window.quitAfterShow = quit && std::strcmp(quit, "1") == 0;
    window.showMaximized();
    return QApplication::exec();
}
