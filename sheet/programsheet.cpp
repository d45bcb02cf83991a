/*
 * Paints a printable programming sheet of the current image and writes it as a PDF.
 * PaintProgramSheet draws a title and model line, then the channel table, the key-function table
 * and the optional-function table. All of this goes through SheetPainter, which moves a y cursor
 * down the page and starts a new page, with a page-number footer, when a piece does not fit.
 * SheetTexts supplies every visible string from the chosen language file, falling back to the
 * English text given at each call. WriteProgramSheetPdf sets up an A4 portrait writer at 300 dpi
 * with 12 mm margins and drives the painting between QPainter::begin and end.
 */
#include "programsheet.h"

#include "codec/channel.h"
#include "codec/channel_edit.h"
#include "codec/columns.h"
#include "config/language.h"
#include "state/settings_table.h"
#include "state/tall.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <vector>

namespace kv {

namespace {

// Language-file section that holds the sheet's own texts, such as its title, page footer and
// On/Off words.
constexpr const char* kSheetSection = "fPrintSheet";
constexpr double kMarginMm = 12;
constexpr double kBodyPt = 8.5;
constexpr double kTitlePt = 15;
constexpr double kHeadingPt = 11;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Distances on the device from millimetres.
class Ruler {
  public:
    // All distances use the device's vertical logical DPI. At 300 dpi, 1 mm is 300 / 25.4, about
    // 11.8 device units.
    explicit Ruler(const QPaintDevice& device) : dpi_(device.logicalDpiY()) {}
    double mm(double v) const { return v * dpi_ / 25.4; }

  private:
    double dpi_;
};

// Paints from top to bottom and starts a new page when the next piece does not fit.
class SheetPainter {
  public:
    SheetPainter(QPainter& p, QPagedPaintDevice& device, const SheetTexts& texts)
        : p_(p), device_(device), texts_(texts), ruler_(device),
          page_(0, 0, device.width(), device.height()) {
        body_ = QFont(texts.fontFamily);
        body_.setPointSizeF(kBodyPt);
        // No ligatures: the text of the PDF stays searchable as typed ("Off", not "O\uFB00").
        body_.setStyleStrategy(QFont::PreferNoShaping);
        bold_ = body_;
        bold_.setBold(true);
        heading_ = bold_;
        heading_.setPointSizeF(kHeadingPt);
        title_ = bold_;
        title_.setPointSizeF(kTitlePt);
        // The page number sits in the bottom margin's last line.
        bottom_ = page_.height() - LineHeight(body_) * 1.5;
    }

    // The font's metric height is measured on the device, so it comes out in device units, and
    // then gets 35 % extra leading.
    double LineHeight(const QFont& f) const { return QFontMetricsF(f, &device_).height() * 1.35; }
    double Width() const { return page_.width(); }
    const Ruler& ruler() const { return ruler_; }

    // Makes room for h; a new page when the current one has too little left.
    void Need(double h) {
        // A piece taller than a whole page is still placed at the top of the fresh page, because
        // Need starts at most one new page per call.
        if (y_ + h <= bottom_) return;
        // The footer is drawn before pages_ is raised, so each page carries its own number.
        Footer();
        device_.newPage();
        ++pages_;
        y_ = 0;
    }

    void Text(const QFont& f, const QString& text, double h = 0) {
        if (h <= 0) h = LineHeight(f);
        Need(h);
        p_.setFont(f);
        p_.drawText(QRectF(0, y_, Width(), h), Qt::AlignLeft | Qt::AlignVCenter, text);
        y_ += h;
    }

    // A gap only moves the cursor. The next Need decides whether the gap pushed the following
    // piece onto a new page.
    void Gap(double mm) { y_ += ruler_.mm(mm); }

    // A table: header row with titles (none for headerLines 0), then the rows; column widths in proportion to
    // weights.
    void Table(const std::vector<QString>& titles, const std::vector<double>& weights,
               const std::vector<std::vector<QString>>& rows, int headerLines) {
        double total = 0;
        for (double w : weights)
            total += w;
        // x holds the column edges. Weights {1, 2, 2} on a width W give edges 0, W/5, 3W/5 and W.
        std::vector<double> x(weights.size() + 1, 0);
        for (std::size_t i = 0; i < weights.size(); ++i)
            x[i + 1] = x[i] + Width() * weights[i] / total;
        const double rowH = LineHeight(body_);
        const double headH = rowH * headerLines;
        const double pad = ruler_.mm(1);

        auto header = [&] {
            // The header's space is reserved together with one body row, so a header never ends a
            // page alone. With headerLines 0 that row is still reserved, but nothing is drawn.
            Need(headH + rowH);
            if (headerLines == 0) return;
            p_.setFont(bold_);
            p_.fillRect(QRectF(0, y_, Width(), headH), QColor(225, 225, 225));
            for (std::size_t i = 0; i < titles.size(); ++i)
                p_.drawText(QRectF(x[i] + pad, y_, x[i + 1] - x[i] - 2 * pad, headH),
                            Qt::AlignCenter | Qt::TextWordWrap, titles[i]);
            Grid(x, y_, headH);
            y_ += headH;
        };
        header();
        p_.setFont(body_);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // A row that does not fit forces a new page, and the header is repeated there. The
            // body font is set again because header() switched to bold.
            if (y_ + rowH > bottom_) {
                Need(rowH + headH);
                header();
                p_.setFont(body_);
            }
            // The shading of odd rows is painted first, so the cell text and grid lines stay on
            // top of it.
            if (r % 2 == 1) p_.fillRect(QRectF(0, y_, Width(), rowH), QColor(245, 245, 245));
            // Cells beyond the number of titles are dropped. A row shorter than the titles leaves
            // its remaining cells empty.
            for (std::size_t i = 0; i < rows[r].size() && i < titles.size(); ++i)
                p_.drawText(QRectF(x[i] + pad, y_, x[i + 1] - x[i] - 2 * pad, rowH), Qt::AlignCenter,
                            rows[r][i]);
            Grid(x, y_, rowH);
            y_ += rowH;
        }
    }

    // Ends the last page; returns the number of pages.
    int Finish() {
        Footer();
        // pages_ starts at 1, so a sheet that never needed a break reports one page.
        return pages_;
    }

  private:
    void Grid(const std::vector<double>& x, double top, double h) {
        // Pen width 0 is Qt's cosmetic pen, one device pixel wide at any resolution.
        p_.setPen(QPen(QColor(120, 120, 120), 0));
        p_.drawRect(QRectF(0, top, x.back(), h));
        for (std::size_t i = 1; i + 1 < x.size(); ++i)
            p_.drawLine(QPointF(x[i], top), QPointF(x[i], top + h));
        p_.setPen(Qt::black);
    }

    void Footer() {
        p_.setFont(body_);
        const QString text = texts_.Text(kSheetSection, "Page", "Page %1").arg(pages_);
        p_.drawText(QRectF(0, page_.height() - LineHeight(body_), Width(), LineHeight(body_)),
                    Qt::AlignRight | Qt::AlignVCenter, text);
    }

    QPainter& p_;
    QPagedPaintDevice& device_;
    const SheetTexts& texts_;
    Ruler ruler_;
    QRectF page_;
    QFont body_, bold_, heading_, title_;
    double y_ = 0;
    double bottom_ = 0;
    int pages_ = 1;

  public:
    const QFont& body() const { return body_; }
    const QFont& bold() const { return bold_; }
    const QFont& heading() const { return heading_; }
    const QFont& title() const { return title_; }
};

// Builds a language key of the form "control.index", for example "cxSqlLv.2".
std::string ItemKey(const char* control, int index) {
    return std::string(control) + "." + std::to_string(index);
}

// Items of a list column of the channel grid in the sheet's language.
std::vector<std::string> ColumnItems(const ColumnSpec& col, const SheetTexts& t) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < col.items.size(); ++i)
        items.push_back(
            t.Text("fChsInfo", ItemKey(col.listControl, static_cast<int>(i)), col.items[i]).toStdString());
    return items;
}

void PaintChannels(SheetPainter& out, TALL& all, const SheetTexts& t) {
    std::vector<const ColumnSpec*> shown;
    for (const auto& col : ChannelColumns())
        if (col.Shown() && col.Kind() != 'M') shown.push_back(&col);

    std::vector<QString> titles;
    std::vector<double> weights;
    std::vector<std::vector<std::string>> items;
    for (const auto* col : shown) {
        const QString value = t.Text("fChsInfo", "ColShow." + std::to_string(col->id), col->value);
        titles.push_back(Q(ColumnTitle(value.toStdString())));
        // The weight is at least 40, so a narrow column still gets a readable share of the page
        // width.
        weights.push_back(std::max(ColumnWidth(value.toStdString()), 40));
        items.push_back(ColumnItems(*col, t));
    }

    const std::string none = t.Text("fChsInfo", "cxDQTv.0", "None").toStdString();
    const std::vector<int> memories = CallMemories(all);
    std::vector<std::vector<QString>> rows;
    TChannel c;
    for (int n = 1; n <= all.ChannelCount; ++n) {
        // A channel that DecodeChannel rejects gets no row, so only decoded channels are printed.
        if (!DecodeChannel(all, n, c)) continue;
        std::vector<QString> row;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // The number column prints the channel number n directly instead of asking
            // ChannelCell.
            if (shown[i]->id == kColumnNumber) {
                row.push_back(QString::number(n));
                continue;
            }
            GridTexts texts{none, &items[i], &memories};
            row.push_back(Q(ChannelCell(c, shown[i]->id, texts).text));
        }
        rows.push_back(std::move(row));
    }

    out.Text(out.heading(), t.Text("fChsInfo", "fChsInfo.Caption", "Channel Information"));
    // The heading is printed in both cases. With no rows, a one-line note replaces the table.
    if (rows.empty()) {
        out.Text(out.body(), t.Text(kSheetSection, "NoChannels", "No channel is in use."));
        return;
    }
    // Two header lines give room for titles that wrap.
    out.Table(titles, weights, rows, 2);
}

QString KeyFunctionText(const TALL& all, const KeyField& k, const SheetTexts& t) {
    const auto& table = k.longPress ? FunSlong() : FunShort();
    const char* name = k.longPress ? "FunSlong" : "FunShort";
    const std::uint8_t code = SettingGet(all, k.n, 0xFF);
    // The model letter is the seventh character of ModelIdent, or '\0' when the identifier is
    // shorter.
    const char letter = all.ModelIdent.size() > 6 ? all.ModelIdent[6] : '\0';
    // A code the model does not offer shows the list's first item, as the key window does.
    const int row = code < table.size() && OfferedFor(table[code], letter) ? code : 0;
    // Language keys number the items from 1, so row 0 is looked up as "FunShort.1" or
    // "FunSlong.1".
    return t.Text("fKeyFun", ItemKey(name, row + 1), table[row].text);
}

void PaintKeys(SheetPainter& out, const TALL& all, const SheetTexts& t) {
    out.Gap(4);
    out.Text(out.heading(), t.Text("fKeyFun", "fKeyFun.Caption", "Key Function"));
    const std::uint8_t time = SettingGet(all, kLongPressTimeByte, 0xFF);
    // An index past the list prints the raw stored number instead of a time.
    const QString timeText =
        time < LongPressTimes().size() ? Q(LongPressTimes()[time]) : QString::number(time);
    out.Text(out.body(), t.Text("fKeyFun", "clKeyTs.Caption", "Long Press[s]") + "  " + timeText);

    // Keys in the window's order SK1, SK2, TK, as many as the model has.
    struct KeyRow {
        const char* group;
        const char* english;
        int keysNeeded;
        int shortIndex;
    };
    // keysNeeded hides rows the model lacks: a KeyCount of 2 prints SK1 and SK2 only. shortIndex
    // picks a short-press entry of KeyFields, and the entry after it fills the long-press column.
    const KeyRow keys[] = {{"pKey1", "SK1", 1, 0}, {"pKey2", "SK2", 2, 2}, {"pKey3", "TK", 3, 4}};
    std::vector<std::vector<QString>> rows;
    for (const auto& key : keys) {
        if (all.KeyCount < key.keysNeeded) continue;
        rows.push_back({t.Text("fKeyFun", std::string(key.group) + ".Caption", key.english),
                        KeyFunctionText(all, KeyFields()[key.shortIndex], t),
                        KeyFunctionText(all, KeyFields()[key.shortIndex + 1], t)});
    }
    out.Table({"", t.Text("fKeyFun", "clKeyS1.Caption", "Short press"),
               t.Text("fKeyFun", "clKeyL1.Caption", "Long press")},
              {1, 2, 2}, rows, 1);
}

void PaintOptions(SheetPainter& out, const TALL& all, const SheetTexts& t) {
    out.Gap(4);
    out.Text(out.heading(), t.Text("fOptFun", "fOptFun.Caption", "Optional Function"));
    std::vector<std::vector<QString>> pairs;
    for (const SettingField* f : FieldsOf("TfOptFun")) {
        if (f->hidden) continue;
        const std::string control = f->control;
        const bool check = f->kind == FieldKind::Check;
        // Check boxes are labelled by their own caption. Other fields use a label whose name swaps
        // the control's two-letter prefix for "cl", so "cxSqlLv" reads "clSqlLv.Caption".
        const QString label =
            t.Text("fOptFun", (check ? control : "cl" + control.substr(2)) + ".Caption", f->label);
        const auto index = FieldItemIndex(all, *f);
        QString value;
        if (check)
            value = *index ? t.Text(kSheetSection, "On", "On") : t.Text(kSheetSection, "Off", "Off");
        else if (index && *index < static_cast<int>(f->items.size()))
            value = t.Text("fOptFun", ItemKey(f->control, *index), f->items[*index]);
        else
            value = QString::number(SettingGet(all, f->n, f->mask));
        pairs.push_back({label, value});
    }
    // Two label/value pairs side by side.
    std::vector<std::vector<QString>> rows;
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        std::vector<QString> row = pairs[i];
        // With an odd number of fields, the last row holds a single pair and its right-hand cells
        // stay empty.
        if (i + 1 < pairs.size()) row.insert(row.end(), pairs[i + 1].begin(), pairs[i + 1].end());
        rows.push_back(row);
    }
    out.Table({"", "", "", ""}, {3, 1.6, 3, 1.6}, rows, 0);
}

} // namespace

SheetTexts SheetTexts::Load(const TALL& all, const std::string& languageName) {
    SheetTexts t;
    const std::string path = LanguageFilePath(all, languageName);
    // With no language file path, file_ is left as constructed and no file is loaded.
    if (!path.empty()) t.file_ = IniFile::Load(path);
    TLanguage lang;
    LoadLanguage(all, lang, languageName);
    t.fontFamily = Q(lang.FontName);
    return t;
}

QString SheetTexts::Text(const std::string& section, const std::string& key,
                         const std::string& english) const {
    std::string text = file_.Get(section, key).value_or(english);
    // A value in double quotes keeps its blanks, without the quotes.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return Q(text);
}

int PaintProgramSheet(QPainter& painter, QPagedPaintDevice& device, TALL& all, const SheetTexts& t) {
    SheetPainter out(painter, device, t);
    const QString product = Q(all.TitlePrefix + all.ProductName);
    // The title line gets 1.2 times its normal height, giving it extra space below.
    out.Text(out.title(), t.Text(kSheetSection, "Title", "%1 Programming Sheet").arg(product),
             out.LineHeight(out.title()) * 1.2);
    const QString info = t.Text(kSheetSection, "Model", "Model") + ": " + Q(all.ModelName) + "    " +
                         t.Text(kSheetSection, "Band", "Band") + ": " + Q(all.BandText).trimmed() + "    " +
                         t.Text(kSheetSection, "InUse", "Channels in use") + ": " +
                         QString::number(CountChannels(all, all.ChannelCount, kInUseMap));
    out.Text(out.body(), info);
    out.Text(out.body(), t.Text(kSheetSection, "Printed", "Printed") + ": " +
                             QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm"));
    out.Gap(3);
    PaintChannels(out, all, t);
    PaintKeys(out, all, t);
    PaintOptions(out, all, t);
    // The returned count is the number of pages, including the one holding the last footer.
    return out.Finish();
}

bool WriteProgramSheetPdf(TALL& all, const SheetTexts& texts, const QString& path, QString* error) {
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    // The PDF's metadata title uses ProductName alone, without the TitlePrefix shown on the page.
    writer.setTitle(texts.Text(kSheetSection, "Title", "%1 Programming Sheet").arg(Q(all.ProductName)));
    writer.setCreator(Q(all.ProductName));
    QPainter painter;
    // begin fails when the writer cannot open path. Nothing is painted then, and *error is filled
    // only when a pointer is given.
    if (!painter.begin(&writer)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    PaintProgramSheet(painter, writer, all, texts);
    // end finishes the PDF, so a failure there is reported the same way as a failure to open. The
    // page count from PaintProgramSheet is not used.
    if (!painter.end()) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace kv
