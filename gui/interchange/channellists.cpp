/*
 * Implements the channel-list file commands: CSV import and export, and printing, previewing or
 * saving the program sheet as PDF. Import reads the whole file, asks for options in TfImportChs,
 * plans with PlanChannelImport, applies the plan only when it takes at least one row, and shows
 * TfImportReport. CSV export writes through QSaveFile. The three sheet commands share one A4 page
 * setup, and the print commands share PaintOn. Every file error goes through ShowFileError.
 */
#include "interchange/channellists.h"

#include "common/filedialogs.h"
#include "common/messagebox.h"
#include "dialogs/dialogutil.h"
#include "programsheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace kv::gui {

namespace {

// The two kinds of files these commands ask for; their dialogs share the exports' last folder.
struct FileKind {
    const char* filter;
    const char* suffix;
};
const FileKind kCsv{"CSV File(*.csv)", "csv"};
const FileKind kPdf{"PDF File(*.pdf)", "pdf"};

// Used on all four sides in millimetres: 12 mm margins leave 186 x 297-24 = 273 mm of the 210 x
// 297 mm A4 page.
constexpr double kSheetMarginMm = 12;

// The home folder is passed as the starting folder. `save` chooses between an open and a save
// dialog.
QString AskFile(AppState& state, QWidget* parent, bool save, const QString& title, const FileKind& kind) {
    return AskFileOfKind(state, parent, save, title, FolderKind::Export, QDir::homePath(), kind.filter,
                         kind.suffix);
}

// A file to write: asks before replacing an existing one, with the program's own question.
QString AskFileToWrite(AppState& state, QWidget* parent, const QString& title, const FileKind& kind) {
    // Qualified because this helper's own name hides the outer overload. An unqualified call would
    // find only this four-parameter function.
    return gui::AskFileToWrite(state, parent, title, FolderKind::Export, QDir::homePath(), kind.filter,
                               kind.suffix);
}

void ShowFileError(AppState& state, QWidget* parent, const QString& path, const QString& reason) {
    // Native separators show the path as the system writes it.
    ShowMessageBox(state, Q(state.lang.Confirmation),
                   Q(state.lang.FileError) + "\n" + QDir::toNativeSeparators(path) + ": " + reason, kMsgOk,
                   parent);
}

SheetTexts CurrentSheetTexts(const AppState& state) {
    // The texts are loaded anew on each call, so a change of language shows at the next print.
    return SheetTexts::Load(state.all, state.all.LanguageName);
}

void SetSheetPage(QPrinter& printer) {
    printer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm), QPageLayout::Millimeter));
}

void PaintOn(AppState& state, QPrinter& printer) {
    QPainter painter;
    // If the painter cannot start on the printer, nothing is painted and no message appears.
    if (!painter.begin(&printer)) return;
    PaintProgramSheet(painter, printer, state.all, CurrentSheetTexts(state));
    painter.end();
}

} // namespace

TfImportChs::TfImportChs(AppState& state, const QString& fileName, QWidget* parent) : QDialog(parent) {
    MakeFixedDialog(this, "fImportChs", "Import Channels");
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(14, 14, 14, 12);
    auto* lbFile = new QLabel(QDir::toNativeSeparators(fileName), this);
    lbFile->setObjectName("lbFileName");
    outer->addWidget(lbFile);
    rbReplace_ = new QRadioButton("Replace all channels", this);
    rbReplace_->setObjectName("rbReplace");
    rbOnlyRows_ = new QRadioButton("Only the rows in the file", this);
    rbOnlyRows_->setObjectName("rbOnlyRows");
    // Only the file's rows is the preselected mode.
    rbOnlyRows_->setChecked(true);
    cbRenumber_ = new QCheckBox("Renumber locations beyond the last channel into free channels", this);
    cbRenumber_->setObjectName("cbRenumber");
    outer->addWidget(rbReplace_);
    outer->addWidget(rbOnlyRows_);
    outer->addWidget(cbRenumber_);

    auto [buttons, btnOk] = AddOkCancel(this);
    outer->addWidget(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // ApplyLanguage may replace the label's text too, so the file name is set again afterwards.
    ApplyLanguage(state, this, false);
    // The file name is not a text of the language file.
    lbFile->setText(QDir::toNativeSeparators(fileName));
}

CsvImportOptions TfImportChs::options() const {
    CsvImportOptions o;
    // ReplaceAll is used only when its button is checked; otherwise the mode is OnlyFileRows.
    o.mode = rbReplace_->isChecked() ? CsvImportMode::ReplaceAll : CsvImportMode::OnlyFileRows;
    o.renumber = cbRenumber_->isChecked();
    return o;
}

TfImportReport::TfImportReport(AppState& state, QWidget* parent) : QDialog(parent) {
    setObjectName("fImportReport");
    setWindowTitle("Import Report");
    setModal(true);
    resize(780, 440);
    auto* outer = new QVBoxLayout(this);
    clSummary_ = new QLabel(this);
    clSummary_->setObjectName("clSummary");
    outer->addWidget(clSummary_);
    cxReport_ = new QPlainTextEdit(this);
    cxReport_->setObjectName("cxReport");
    cxReport_->setReadOnly(true);
    cxReport_->setLineWrapMode(QPlainTextEdit::NoWrap);
    outer->addWidget(cxReport_, 1);
    auto* buttons = new QDialogButtonBox(this);
    auto* btnClose = buttons->addButton("&Close", QDialogButtonBox::AcceptRole);
    btnClose->setObjectName("btnClose");
    outer->addWidget(buttons);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    // The report's texts travel as hidden labels, so the language file translates them like any
    // other text of the window.
    const auto name = [](int i) { return QString("clCsv%1").arg(i, 2, 10, QChar('0')); };
    // Labels are named with two zero-padded digits: issue 3 becomes "clCsv03".
    for (int i = 0; i < kCsvIssueCount; ++i)
        AddHiddenText(this, name(i), CsvIssueEnglish(static_cast<CsvIssue>(i)));
    ApplyLanguage(state, this, false);
    // Read back only after ApplyLanguage; reading before it would keep the English texts.
    for (int i = 0; i < kCsvIssueCount; ++i)
        texts_.text[static_cast<std::size_t>(i)] = S(HiddenText(this, name(i)));
}

QStringList TfImportReport::Lines(const CsvImportPlan& plan) const {
    QStringList lines;
    for (const auto& line : CsvReportLines(plan, texts_))
        lines << Q(line);
    return lines;
}

void TfImportReport::ShowPlan(const CsvImportPlan& plan) {
    QStringList lines = Lines(plan);
    // The last report line is the summary. It is taken out so that it is not repeated in the text
    // area. With no lines, the summary is empty.
    clSummary_->setText(lines.isEmpty() ? QString() : lines.takeLast());
    cxReport_->setPlainText(lines.join('\n'));
}

QString TfImportReport::reportText() const {
    // Puts the summary first, then the remaining lines.
    return clSummary_->text() + "\n" + cxReport_->toPlainText();
}

bool ImportChannels(AppState& state, QWidget* parent, const QString& title) {
    const QString path = AskFile(state, parent, false, title, kCsv);
    // An empty path means the user cancelled; nothing changes.
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowFileError(state, parent, path, file.errorString());
        return false;
    }
    // The whole file is read before the options are asked. The file closes when `file` goes out of
    // scope.
    const QByteArray bytes = file.readAll();
    TfImportChs choice(state, path, parent);
    if (choice.exec() != QDialog::Accepted) return false;

    // The bytes are viewed, not copied, and stay valid while `bytes` lives.
    const CsvImportPlan plan = PlanChannelImport(
        state.all, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        choice.options());
    // The report dialog is built even for a failed plan, because Lines needs its translated texts.
    TfImportReport report(state, parent);
    if (!plan.ok) {
        // A plan that fails shows its lines in a message box and changes nothing.
        ShowMessageBox(state, Q(state.lang.Confirmation), report.Lines(plan).join('\n'), kMsgOk, parent);
        return false;
    }
    // A file none of whose rows the radio can take changes nothing (not even in replace mode).
    const bool changed = plan.Taken() > 0;
    if (changed) {
        // The caller records the whole import as one undo step.
        ApplyChannelImport(state.all, plan);
        // Modified is set only when rows were applied.
        state.all.Modified = 1;
    }
    // The report is shown whether or not anything changed.
    report.ShowPlan(plan);
    report.exec();
    return changed;
}

bool ExportChannels(AppState& state, QWidget* parent, const QString& title) {
    const QString path = AskFileToWrite(state, parent, title, kCsv);
    if (path.isEmpty()) return false;
    const std::string text = ExportChannelsCsv(state.all);
    // QSaveFile writes to a temporary file, and only commit replaces the target. A short write or
    // a failed commit leaves the target as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        ShowFileError(state, parent, path, file.errorString());
        return false;
    }
    return true;
}

void PrintProgramSheet(AppState& state, QWidget* parent, const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    SetSheetPage(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // Cancelling the print dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted) return;
    PaintOn(state, printer);
}

void PreviewProgramSheet(AppState& state, QWidget* parent, const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    SetSheetPage(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName("fPrintPreview");
    dialog.setWindowTitle(title);
    // The slot runs each time the preview is drawn again. It captures state by reference, which
    // stays valid because the dialog ends within this function.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&state](QPrinter* p) {
        try {
            PaintOn(state, *p);
        } catch (...) {
            // The preview stays empty; nothing leaves the slot.
        }
    });
    dialog.exec();
}

bool ExportProgramSheetPdf(AppState& state, QWidget* parent, const QString& title) {
    const QString path = AskFileToWrite(state, parent, title, kPdf);
    if (path.isEmpty()) return false;
    QString error;
    // WriteProgramSheetPdf writes the file itself and fills `error` when it fails.
    if (WriteProgramSheetPdf(state.all, CurrentSheetTexts(state), path, &error)) return true;
    ShowFileError(state, parent, path, error);
    return false;
}

} // namespace kv::gui
