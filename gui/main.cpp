// The desktop program: start-up, the main window, and the message loop until it closes.
#include "app/startup.h"
#include "common/appstate.h"
#include "common/messagebox.h"
#include "config/sysinfo.h"
#include "main/mainfrm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>

namespace {

const char* const kDescription =
    "Programming software for the KV-5208 handheld FM radio: reads the radio's memory over a\n"
    "USB-serial programming cable, edits its channels and functions, writes it back, and keeps\n"
    "radio images in data files (*.dat).\n"
    "\n"
    "Settings (SysInfo.Ini) are kept in $XDG_CONFIG_HOME/kv5208 (~/.config/kv5208), or beside the\n"
    "program when a writable SysInfo.Ini stands there, or in $KV5208_HOME when that is set.\n"
    "Language files (English.Ini, Chinese.Ini) are looked for in $XDG_DATA_HOME/kv5208/lang\n"
    "(~/.local/share/kv5208/lang), beside the program, then in the installed share/kv5208/lang.";

// Command-line options: --help, --version and the data file to open at start.
struct CommandLine {
    QCommandLineParser parser;
    CommandLine() {
        parser.setApplicationDescription(kDescription);
        parser.addOption(QCommandLineOption({"h", "help"}, "Shows this help and exits."));
        parser.addOption(QCommandLineOption({"v", "version"}, "Shows the version and exits."));
        parser.addPositionalArgument("FILE", "A data file (*.dat) to open at start.", "[FILE]");
    }
    // The help, read before the application exists (which would name the program itself).
    std::string HelpText() const {
        QString text = parser.helpText();
        text.replace("<executable_name>", "kv5208");
        return text.toStdString() +
               "\nQt's own options (-platform, -style, -display ...) are accepted as well.\n";
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName("kv5208");
    QCoreApplication::setApplicationVersion(KV_VERSION);
    // --help and --version answer without a display, so they work on a terminal without one.
    {
        CommandLine commandLine;
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        commandLine.parser.parse(arguments);
        if (commandLine.parser.isSet("help")) {
            std::cout << commandLine.HelpText();
            return 0;
        }
        if (commandLine.parser.isSet("version")) {
            std::cout << "kv5208 " << KV_VERSION << '\n';
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("KV-5208");
    QApplication::setApplicationDisplayName("KV-5208");
    QApplication::setDesktopFileName("org.kv5208.kv5208");
    // Numbers are written and read with a point, whatever the desktop's locale.
    QLocale::setDefault(QLocale::c());

    // What is left after Qt took its own options (-platform ...): at most the file to open.
    CommandLine commandLine;
    commandLine.parser.process(app);
    const QStringList files = commandLine.parser.positionalArguments();
    if (files.size() > 1) {
        std::cerr << "kv5208: one data file at a time\n";
        return 2;
    }
    const QString file = files.isEmpty() ? QString() : files.front();

    try {
        kv::gui::AppState state;
        const bool languageFound = kv::StartUp(state.all, state.lang);
        kv::gui::LoadQtTranslations(state.lang);
        kv::gui::TfMainFrm mainFrm(state);

        // When the window is up: say that no language file was found, and open the file given
        // on the command line (with the checks of the Open command).
        QObject::connect(&mainFrm, &kv::gui::TfMainFrm::firstShown, &mainFrm, [&] {
            QTimer::singleShot(0, &mainFrm, [&] {
                try {
                    if (!languageFound) kv::gui::LanguageLoaded(state, false, &mainFrm);
                    if (!file.isEmpty()) mainFrm.OpenDataFile(file);
                } catch (const std::exception& e) {
                    kv::gui::ShowMessageBox(state, kv::gui::Q(state.lang.Confirmation),
                                            QString::fromUtf8(e.what()), kv::gui::kMsgOk, &mainFrm);
                }
            });
        });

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
