// The programming sheet of a radio image: model, band, every channel in use with the channel
// grid's visible columns, the key functions and the main optional functions, in the current
// language, painted on one or two pages of a printer or a PDF file.
#pragma once

#include "config/ini.h"

#include <QString>

#include <string>

class QPagedPaintDevice;
class QPainter;

namespace kv {

struct TALL;

// The texts of the sheet in one language: window texts by section and key, as the language files
// hold them ("fChsInfo" / "ColShow.2", "fKeyFun" / "FunShort.3", "fPrintSheet" / "Title", ...).
// A text the language file lacks is the English one.
class SheetTexts {
  public:
    // The English texts.
    SheetTexts() = default;
    // The texts of the language file of that name in the program folder, and its font.
    static SheetTexts Load(const TALL& all, const std::string& languageName);

    QString Text(const std::string& section, const std::string& key, const std::string& english) const;
    // Font family of the language ("Noto Sans CJK SC" for Chinese).
    QString fontFamily = "Sans Serif";

  private:
    IniFile file_; // the language file; empty for English
};

// Paints the sheet on device with painter (already begun on it), starting further pages with
// newPage as needed; returns the number of pages. Decoding the channels may repair broken call
// references in the image, as every editor does.
int PaintProgramSheet(QPainter& painter, QPagedPaintDevice& device, TALL& all, const SheetTexts& texts);

// Writes the sheet as an A4 PDF file; false with the reason on failure. Needs a QGuiApplication.
bool WriteProgramSheetPdf(TALL& all, const SheetTexts& texts, const QString& path, QString* error = nullptr);

} // namespace kv
