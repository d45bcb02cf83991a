// The desktop program: start-up, the main window, and the message loop until it closes.
#include "common/appstate.h"
#include "config/sysinfo.h"
#include "main/mainfrm.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("KV-5208");
    QApplication::setApplicationDisplayName("KV-5208");
    // Numbers are written and read with a point, whatever the desktop's locale.
    QLocale::setDefault(QLocale::c());

    try {
        kv::gui::AppState state;
        kv::StartUp(state.all, state.lang);
        kv::gui::TfMainFrm mainFrm(state);

        // For start-up measurements: leave as soon as the main window has been shown once.
        const char* quit = std::getenv("KV5208_QUIT_AFTER_SHOW");
        if (quit && std::strcmp(quit, "1") == 0)
            QObject::connect(&mainFrm, &kv::gui::TfMainFrm::firstShown, &app,
                             [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); });

        mainFrm.showMaximized();
        return QApplication::exec();
    } catch (const std::exception& e) {
        std::cerr << "kv5208: " << e.what() << '\n';
        return 1;
    }
}
