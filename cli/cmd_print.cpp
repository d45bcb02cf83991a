// kv5208-cli print: the programming sheet of a data file as a PDF file, rendered without a display.
#include "common.h"

#include "config/folders.h"
#include "config/sysinfo.h"
#include "programsheet.h"

#include <QGuiApplication>

#include <cstdlib>

namespace kvcli {

int CmdPrint(const Args& input) {
    constexpr const char* usage = "print FILE.dat -o sheet.pdf [--language NAME]";
    Args args = input;
    auto out = TakeOption(args, "-o", "--output");
    auto language = TakeOption(args, "--language");
    ExpectPositional(args, 1, usage);
    if (!out) throw Failure{std::string("usage: kv5208-cli ") + usage};
    kv::TALL all = NewState();
    OpenImage(all, args[0]);
    const kv::FolderEnvironment env = kv::CurrentFolderEnvironment();
    all.ProgramFolder = kv::SettingsFolder(env);
    all.LanguageFolders = kv::LanguageFolders(env);
    // No display is needed: the sheet is painted on the PDF file alone.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "kv5208-cli";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const kv::SheetTexts texts = language ? kv::SheetTexts::Load(all, *language) : kv::SheetTexts();
    QString error;
    if (!kv::WriteProgramSheetPdf(all, texts, QString::fromStdString(*out), &error))
        throw Failure{error.toStdString()};
    return 0;
}

} // namespace kvcli
