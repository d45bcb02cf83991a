// kv5208-cli print: the programming sheet of a data file as a PDF file, rendered without a display.
#include "common.h"

#include "config/folders.h"
#include "config/sysinfo.h"
#include "programsheet.h"

#include <QGuiApplication>

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <memory>

namespace kvcli {

namespace {

struct PrintOptions {
    std::string file, out, language;
};

int RunPrint(const PrintOptions& o) {
    kv::TALL all = NewState();
    OpenImage(all, o.file);
    const kv::FolderEnvironment env = kv::CurrentFolderEnvironment();
    all.ProgramFolder = kv::SettingsFolder(env);
    all.LanguageFolders = kv::LanguageFolders(env);
    // No display is needed: the sheet is painted on the PDF file alone.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "kv5208-cli";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const kv::SheetTexts texts =
        o.language.empty() ? kv::SheetTexts() : kv::SheetTexts::Load(all, o.language);
    QString error;
    if (!kv::WriteProgramSheetPdf(all, texts, QString::fromStdString(o.out), &error))
        throw Failure{error.toStdString()};
    return 0;
}

} // namespace

Runner DefinePrint(CLI::App& parser) {
    auto o = std::make_shared<PrintOptions>();
    parser.add_option("FILE.dat", o->file, "the data file")->required();
    AddOutputOption(parser, o->out, "the PDF file to write")->required();
    parser.add_option("--language", o->language, "the language of the sheet, as its language file is named")
        ->type_name("NAME");
    return [o] { return RunPrint(*o); };
}

} // namespace kvcli
