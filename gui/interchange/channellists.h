// The File menu's channel list and programming sheet commands: Import Channels, Export Channels,
// Print, Print Preview and Export PDF, with the import window and its report window.
#pragma once

#include "common/appstate.h"
#include "interchange/channel_csv.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace kv::gui {

// Asks where the rows of a channel list go: replace all channels or only the rows in the file,
// and whether rows beyond the channels are renumbered into free channels.
class TfImportChs : public QDialog {
  public:
    TfImportChs(AppState& state, const QString& fileName, QWidget* parent = nullptr);
    CsvImportOptions options() const;

  private:
    QRadioButton* rbReplace_;
    QRadioButton* rbOnlyRows_;
    QCheckBox* cbRenumber_;
};

// The report of an import: each row taken and each row skipped with its reason, and a summary.
// Its texts (hidden labels clCsv00 ...) are those of the report in the current language.
class TfImportReport : public QDialog {
  public:
    TfImportReport(AppState& state, QWidget* parent = nullptr);
    // The report of a plan in the window's language.
    QStringList Lines(const CsvImportPlan& plan) const;
    // Fills the window with the report of a plan.
    void ShowPlan(const CsvImportPlan& plan);
    QString reportText() const;

  private:
    CsvTexts texts_;
    QLabel* clSummary_;
    QPlainTextEdit* cxReport_;
};

// File > Import Channels...: asks for the file and the import window's choices, applies the rows
// to the image as one change and shows the report. True when the image changed.
bool ImportChannels(AppState& state, QWidget* parent, const QString& title);
// File > Export Channels...: writes the channels in use to a comma-separated file.
bool ExportChannels(AppState& state, QWidget* parent, const QString& title);
// File > Print... and Print Preview: the programming sheet on a printer.
void PrintProgramSheet(AppState& state, QWidget* parent, const QString& title);
void PreviewProgramSheet(AppState& state, QWidget* parent, const QString& title);
// File > Export PDF...: the programming sheet as a PDF file.
bool ExportProgramSheetPdf(AppState& state, QWidget* parent, const QString& title);

} // namespace kv::gui
