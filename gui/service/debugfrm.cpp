/*
 * A modal dialog for radio parameter adjustment: it builds tabs of sliders, lists and segment
 * labels, loads their values from the shared alignment data and turns each user change into
 * writes. Every change goes through Send and Exec to the alignment engine, which an engine link
 * runs over the serial port. Exec runs a command at once over an open port; a bulk command may
 * instead open the port and wait in waiting_ until the link reports the engine started. The Busy
 * flag marks loading and page changes that must send nothing, and BarsLoaded keeps moves during
 * segment loading from shifting markers. Engine notices drive the progress bar, indicators and
 * reloads, and closing first asks the engine to leave alignment mode.
 */
#include "service/debugfrm.h"

#include "service/adjustbars.h"

#include "common/filedialogs.h"
#include "common/messagebox.h"
#include "editors/editor_common.h"
#include "exchange/radiolink.h"
#include "files/alignfile.h"
#include "protocol/align_engine.h"
#include "state/adjustment.h"
#include "state/tall.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>


namespace kv::gui {

using protocol::AlignNotice;

namespace {

// Delay for the deferred enabling after showing and for the close that follows a port that never
// opened.
constexpr int kShwTimerMs = 500;
// Fixed client size of the dialog; the top row's buttons are sized to fit within this width.
constexpr int kClientWidth = 776;
constexpr int kClientHeight = 495;
// The neutral face color that an indicator shows when it is off.
const QColor kButtonFace(0xF0, 0xF0, 0xF0);
const char* const kDataFilter = "数据文件(*.dat)";

// A button of the top row, as wide as its caption: the row holds six of them and the check box
// within the window's fixed width.
class CaptionButton : public QPushButton {
  public:
    CaptionButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}
    QSize sizeHint() const override {
        // Ampersands mark mnemonics and are not drawn, so they are removed before measuring; a
        // caption 40 pixels wide gives a button 52 wide.
        const int textWidth = fontMetrics().horizontalAdvance(QString(text()).remove('&'));
        return {textWidth + 2 * kPadding, QPushButton::sizeHint().height()};
    }
    // Returning the same size keeps the layout from squeezing the button below its caption.
    QSize minimumSizeHint() const override { return sizeHint(); }

  private:
    static constexpr int kPadding = 6;
};

// Sixteen digits in list order; the index of the chosen item is what Selection reports as
// dtmfIndex.
const QStringList kDtmfDigits = {"0", "1", "2", "3", "4", "5", "6", "7",
                                 "8", "9", "A", "B", "C", "D", "#", "*"};

// A widget of a name with the layout its controls go into.
template <typename Layout>
std::pair<QWidget*, Layout*> NewWidget(const char* name, QWidget* parent = nullptr) {
    // The layout built on w becomes w's layout, which later code reads back through a tab's
    // widget(i)->layout().
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return {w, new Layout(w)};
}

} // namespace

TfDebugFrm::TfDebugFrm(AppState& state, std::unique_ptr<io::EngineLink> link, QWidget* parent)
    : QDialog(parent), state_(state), link_(std::move(link)),
      engine_(std::make_unique<protocol::AlignEngine>(state.all, extras_)), bars_(new AdjustBars(this)) {
    setObjectName("fDebugFrm");
    setWindowTitle("Parameter adjustment");
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    // Each link notice is converted to an alignment notice and handled in OnNotice.
    connect(link_.get(), &io::EngineLink::notice, this,
            [this](const protocol::Notice& n) { OnNotice(AlignNotice::Of(n)); });
    // everOpened_ records that the port opened at least once, which decides whether a later port
    // error closes the window.
    connect(link_.get(), &io::EngineLink::portOpened, this, [this] { everOpened_ = true; });
    // When the engine has started, a command that Exec left waiting runs; it is moved out and
    // cleared first, so it runs only once.
    connect(link_.get(), &io::EngineLink::started, this, [this] {
        if (!waiting_) return;
        const auto command = std::move(waiting_);
        waiting_ = nullptr;
        link_->perform(command(*engine_));
    });
    connect(link_.get(), &io::EngineLink::finished, this,
            [this](protocol::Outcome, const QString& key, bool) {
                // Any end of the exchange drops a pending command, so a later start does not run a
                // stale one.
                waiting_ = nullptr;
                if (key == "PortError") {
                    // A port that cannot be opened when the window is shown closes it; later only the
                    // message is shown and nothing is sent.
                    ShowConfirmation(state_, "PortError", this);
                    // The panel is enabled again so the user can retry after the port error.
                    cxAll_->setEnabled(true);
                    if (!everOpened_)
                        link_->later(kShwTimerMs, this, [this] {
                            closeAllowed_ = true;
                            done(QDialog::Rejected);
                        });
                    return;
                }
                // Any other finish ends the dialog as accepted; closeAllowed_ lets closeEvent and
                // reject pass the close through.
                closeAllowed_ = true;
                done(QDialog::Accepted);
            });
    // A mouse move shifts the red marker to the moved row, except while BarsLoaded is false during
    // segment loading.
    connect(bars_, &AdjustBars::moved, this, [this](const QString& name) {
        if (BarsLoaded) MoveMarker(*bars_->ByName(name));
    });
    connect(bars_, &AdjustBars::released, this, &TfDebugFrm::BarReleased);
    connect(bars_, &AdjustBars::typed, this, &TfDebugFrm::ValueTyped);
    // BuildLayout must come first: FormShow reads the hidden labels and widgets it creates through
    // findChild and members.
    BuildLayout();
    FormShow();
}

TfDebugFrm::~TfDebugFrm() = default;

const std::string& TfDebugFrm::testFrequency() const {
    return engine_->testFrequency();
}

bool TfDebugFrm::progressShown() const {
    return engine_->progressVisible();
}

// ---- layout ---------------------------------------------------------------------------------

void TfDebugFrm::SetIndicator(QFrame* frame, const QColor& color) {
    frame->setStyleSheet(QString("background-color: %1; border: 1px solid gray;").arg(color.name()));
}

// Builds one tab per page, then walks the control table once and places each control on the grid
// of the page it names, counting rows per page; the counts come back so callers can add widgets
// below the last bar.
std::vector<int> TfDebugFrm::AddBarPages(std::span<const AlignPage> pages, QTabWidget* tabs) {
    std::vector<QGridLayout*> grids;
    for (const AlignPage& page : pages) {
        auto [w, grid] = NewWidget<QGridLayout>(page.name);
        tabs->addTab(w, page.caption);
        grids.push_back(grid);
    }
    std::vector<int> rows(pages.size(), 0);
    for (const AlignControl& c : AlignControls())
        for (std::size_t p = 0; p < pages.size(); ++p) {
            if (c.page != pages[p].name) continue;
            // Widgets go on the page widget that owns the grid.
            QWidget* w = grids[p]->parentWidget();
            const int row = rows[p]++;
            // With columnRows n, controls flow into columns of n rows, each column five grid
            // columns wide: row 7 with n = 4 lands at grid row 3, column 5.
            if (const int n = pages[p].columnRows; n > 0) {
                auto* sub = new QGridLayout;
                // Each control of a column layout gets its own small grid, added as a single cell
                // of the page grid.
                bars_->Add(w, sub, 0, c, this);
                grids[p]->addLayout(sub, row % n, row / n * 5);
                continue;
            }
            bars_->Add(w, grids[p], row, c, this);
            if (c.kind != ControlKind::Battery) continue;
            auto* sample = new QPushButton("...", w);
            sample->setObjectName("cx" + Q(c.name));
            sample->setToolTip("点击读取当前电压对应的数据,并更新.");
            // The radio's sampling code of the value: 1 for the first battery address.
            const int code = c.base - (align::kBattery - 1);
            // Buttons for codes 2 and 3 are disabled; from code 4 on, a click samples that code.
            sample->setEnabled(code != 2 && code != 3);
            if (code >= 4)
                connect(sample, &QPushButton::clicked, this, [this, code] {
                    // mayOpen is false, so sampling runs only over a port that is already open.
                    Exec([code](protocol::AlignEngine& e) { return e.SampleBattery(code); }, false);
                });
            grids[p]->addWidget(sample, row, 4);
        }
    for (std::size_t p = 0; p < pages.size(); ++p)
        if (pages[p].stretchAfter >= 0) grids[p]->setRowStretch(rows[p] + pages[p].stretchAfter, 1);
    return rows;
}

void TfDebugFrm::BuildLayout() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    // cxAll_ holds everything but the status bar, so disabling it blocks all input while the port
    // state and progress stay visible.
    cxAll_ = new QWidget(this);
    cxAll_->setObjectName("cxAll");
    auto* all = new QVBoxLayout(cxAll_);
    all->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    // Each button joins the row in call order, so the order of the calls below is the order on
    // screen; autoDefault off keeps Enter in a field from clicking a button.
    auto button = [&](const char* name, const char* text, void (TfDebugFrm::*command)()) {
        auto* b = new CaptionButton(text, cxAll_);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, command);
        return b;
    };
    auto indicator = [&](const char* name, const QColor& color) {
        auto* f = new QFrame(cxAll_);
        f->setObjectName(name);
        f->setFixedSize(14, 14);
        SetIndicator(f, color);
        buttons->addWidget(f);
        return f;
    };
    button("cxDebug", "Debug", &TfDebugFrm::cxDebugClick);
    // End Debug stays disabled until an AlignMode notice reports the radio in alignment mode.
    cxOver_ = button("cxOver", "End Debug", &TfDebugFrm::cxOverClick);
    cxOver_->setEnabled(false);
    fSTx_ = indicator("fSTx", kButtonFace);
    cxBand_ = button("cxBand", "Narrow", &TfDebugFrm::cxBandClick);
    fD0_ = indicator("fD0", Qt::darkCyan);
    cxPtt_ = button("cxPtt", "PTT", &TfDebugFrm::cxPttClick);
    fTxAs_ = indicator("fTxAs", kButtonFace);
    button("cxRead", "Read(F7)", &TfDebugFrm::ReadAlignment);
    button("cxWrite", "Write(F9)", &TfDebugFrm::WriteAlignment);
    cxPromEs_ = new QCheckBox("When write frequency to write data", cxAll_);
    cxPromEs_->setObjectName("cxPromEs");
    buttons->addWidget(cxPromEs_);
    buttons->addStretch();
    all->addLayout(buttons);
    // The check box writes the flag straight into the shared data as 1 or 0; FormShow sets it with
    // signals blocked.
    connect(cxPromEs_, &QCheckBox::toggled, this,
            [this](bool on) { state_.all.AlignmentIncluded = on ? 1 : 0; });

    // Hidden labels that carry translatable texts.
    const std::pair<const char*, const char*> hidden[] = {
        {"lWide", "Wide"},           {"LNarr", "Narrow"},
        {"lComState", "Com State:"}, {"cxDctsHint", "Adjustment Tx QT/DQT deviation of %s."},
        {"clVol_Nals", "Nal."},      {"clVol_Comp", "Comp"},
        {"clVol_Scrm", "Scrm"},      {"clVol_Both", "Both"}};
    // These labels stay hidden and are read only through findChild in ShowBandwidth,
    // LoadVolumeValues, ShowPortState and SetupToneRows, so each object name must stay as written.
    for (const auto& [name, text] : hidden) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->hide();
    }

    cxBase_ = new QTabWidget(cxAll_);
    cxBase_->setObjectName("cxBase");
    cxBase_->addTab(BuildBaseSets(), "Base Sets");
    cxBase_->addTab(BuildBattery(), "Battery");
    cxBase_->addTab(BuildRxTx(), "Rx and Tx");
    cxBase_->addTab(BuildVolume(), "Volume");
    // Changing the main tab hides any inline editor still open over the Rx and Tx page.
    connect(cxBase_, &QTabWidget::currentChanged, this, [this] { HideEditors(); });
    all->addWidget(cxBase_, 1);
    outer->addWidget(cxAll_, 1);

    auto* bar = new QStatusBar(this);
    bar->setObjectName("MainBar");
    bar->setSizeGripEnabled(false);
    statusPort_ = new QLabel(this);
    // Panel 2 keeps its place while its progress bar is hidden, so the file name does not move.
    auto* barPanel = new QWidget(this);
    auto* barLayout = new QHBoxLayout(barPanel);
    barLayout->setContentsMargins(0, 0, 0, 0);
    cxBar_ = new QProgressBar(barPanel);
    cxBar_->setObjectName("cxBar");
    cxBar_->setTextVisible(false);
    cxBar_->hide();
    barLayout->addWidget(cxBar_);
    statusFile_ = new QLabel(this);
    // Fixed panel widths: port state, progress, file name and an empty last panel.
    const std::pair<QWidget*, int> panels[] = {
        {statusPort_, 130}, {barPanel, 150}, {statusFile_, 260}, {new QLabel(this), 50}};
    for (const auto& [panel, width] : panels) {
        panel->setFixedWidth(width);
        bar->addWidget(panel);
    }
    outer->addWidget(bar);

    // Each shortcut hands its key to KeyCommand, which ignores it while the engine shows progress.
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence("Ctrl+N"), Qt::Key_N},   {QKeySequence("Ctrl+O"), Qt::Key_O},
        {QKeySequence("Ctrl+S"), Qt::Key_S},   {QKeySequence("Ctrl+A"), Qt::Key_A},
        {QKeySequence("Ctrl+X"), Qt::Key_X},   {QKeySequence(Qt::Key_F7), Qt::Key_F7},
        {QKeySequence(Qt::Key_F9), Qt::Key_F9}};
    for (const auto& [sequence, key] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        // key = key copies the structured binding, since a lambda cannot capture a structured
        // binding directly before C++20.
        connect(shortcut, &QShortcut::activated, this, [this, key = key] { KeyCommand(key); });
    }
}

QWidget* TfDebugFrm::BuildBaseSets() {
    auto [page, grid] = NewWidget<QGridLayout>("cpBase");
    pValue_ = page;
    for (const BaseSetting& setting : BaseSettings()) {
        // The row is the count of lists already added, so each label and its list share a row in
        // table order.
        const int row = static_cast<int>(baseLists_.size());
        auto* l = new QLabel(setting.label, page);
        l->setObjectName(QString("l") + setting.name);
        adjustLabels_.push_back(l);
        auto* box = new QComboBox(page);
        box->setObjectName(setting.name);
        for (const std::string& item : setting.items)
            box->addItem(Q(item));
        box->setProperty("kvTag", kTagFirstItem);
        grid->addWidget(l, row, 0);
        grid->addWidget(box, row, 1);
        // QComboBox::activated fires only on a user's choice, not on setCurrentIndex, so loading a
        // list sends nothing.
        connect(box, &QComboBox::activated, this, [this, box, &setting] { BaseListChanged(box, setting); });
        baseLists_.push_back(box);
    }
    // The stretch in row 3 and column 2 keeps the lists packed at the top left.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* TfDebugFrm::BuildBattery() {
    auto [page, layout] = NewWidget<QVBoxLayout>("cpBats");
    auto* cxBatS = new QTabWidget(page);
    cxBatS->setObjectName("cxBatS");
    // The row counts come back so the note can go beneath the last bar of the second battery tab.
    const std::vector<int> rows = AddBarPages(BatteryPages(), cxBatS);
    auto* notes = new QLabel("Note: the highest voltage input to the chip pins shall\nnot exceed the "
                             "reference voltage sampling chip!",
                             cxBatS->widget(1));
    notes->setObjectName("lBatNote");
    // widget(1) needs BatteryPages to yield at least two pages; the note spans the five grid
    // columns a bar row uses: label, bar, field, marker and sample button.
    static_cast<QGridLayout*>(cxBatS->widget(1)->layout())->addWidget(notes, rows[1], 0, 1, 5);
    layout->addWidget(cxBatS, 1);

    // The sampling buttons, each with the two read-only fields that show what it read.
    auto* samples = new QHBoxLayout;
    // Each sampler is a button whose command runs only over an open port, followed by two
    // read-only fields suffixed _1 and _2 that the BatterySample and VoxSample notices fill.
    auto sampler = [&](const QString& name, const char* text, const char* hint, auto command) {
        auto* button = new QPushButton(text, page);
        button->setObjectName(name);
        button->setToolTip(hint);
        samples->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, command] { Exec(command, false); });
        auto field = [&](const char* suffix) {
            auto* e = new QLineEdit(page);
            e->setObjectName(name + suffix);
            e->setReadOnly(true);
            e->setFixedWidth(48);
            samples->addWidget(e);
            return e;
        };
        // The first field is built in its own statement, because the evaluation order of
        // make_pair's arguments is unspecified and the fields must join the row in order.
        QLineEdit* first = field("_1");
        return std::make_pair(first, field("_2"));
    };
    std::tie(cxBat_1_, cxBat_2_) = sampler("cxBat", "Battery Value", "点击读取当前电压对应的数据.",
                                           [](protocol::AlignEngine& e) { return e.SampleBattery(0); });
    std::tie(cxVox_1_, cxVox_2_) = sampler("cxVox", "Vox Sampled", "点击读取当前声控对应的电压数据.",
                                           [](protocol::AlignEngine& e) { return e.SampleVox(); });
    samples->addStretch();
    layout->addLayout(samples);
    cxBat_Hint_ = new QLabel(page);
    cxBat_Hint_->setObjectName("cxBat_Hint");
    layout->addWidget(cxBat_Hint_);
    return page;
}

QWidget* TfDebugFrm::BuildRxTx() {
    auto [page, layout] = NewWidget<QHBoxLayout>("cpRxTx");
    auto [tpRxTx, segs] = NewWidget<QVBoxLayout>("tpRxTx", page);
    // kMaxSegments labels are made up front; BuildSegmentLabels later shows only as many as there
    // are segments, and the window's event filter handles their mouse releases.
    for (int i = 0; i < kMaxSegments; ++i) {
        auto* l = new QLabel(tpRxTx);
        // Names are zero-padded to two digits: segment 3 is named cxL03.
        l->setObjectName(QString("cxL%1").arg(i, 2, 10, QChar('0')));
        l->setFrameShape(QFrame::Panel);
        l->setAutoFillBackground(true);
        l->setAlignment(Qt::AlignCenter);
        l->installEventFilter(this);
        segs->addWidget(l);
        segmentLabels_.push_back(l);
    }
    segs->addStretch();
    // One hidden field serves as the frequency editor; OpenFrequencyEditor places it beside the
    // selected segment.
    cxFreq_Val_ = new QLineEdit(tpRxTx);
    cxFreq_Val_->setObjectName("cxFreq_Val");
    cxFreq_Val_->hide();
    cxFreq_Val_->installEventFilter(this);
    connect(cxFreq_Val_, &QLineEdit::returnPressed, this,
            [this] { ApplyTestFrequency(cxFreq_Val_->text()); });
    layout->addWidget(tpRxTx);

    auto* right = new QVBoxLayout;
    cxRxTx_ = new QTabWidget(page);
    cxRxTx_->setObjectName("cxRxTx");
    // Each page's bars, then what else the page holds, page by page.
    const auto pages = RxTxPages();
    // bars(p) builds tab p alone and returns that tab, its grid and the row after its last bar,
    // where extra widgets go.
    auto bars = [&](std::size_t p) {
        const int rows = AddBarPages(pages.subspan(p, 1), cxRxTx_)[0];
        QWidget* w = cxRxTx_->widget(static_cast<int>(p));
        return std::make_tuple(w, static_cast<QGridLayout*>(w->layout()), rows);
    };
    // The lower and upper 5 MHz of the segment, for squelch and power.
    auto halves = [&](QWidget* w, QGridLayout* grid, int row, const QString& prefix) {
        auto* low = new QRadioButton("Low 5 MHz", w);
        low->setObjectName(prefix + "_Lv");
        low->setChecked(true);
        auto* high = new QRadioButton("High 5 MHz", w);
        high->setObjectName(prefix + "_Hv");
        grid->addWidget(low, row, 0);
        grid->addWidget(high, row, 1);
        // Only the high button is connected: in an exclusive pair a switch either way toggles it,
        // so segment values reload once per switch.
        connect(high, &QRadioButton::toggled, this, [this] { LoadSegmentValues(); });
        return high;
    };
    {
        // Tabs must be built in index order, since bars(p) reads tab p back by its index.
        auto [w, grid, rows] = bars(0);
        cxSql_Hv_ = halves(w, grid, rows, "cxSql");
    }
    bars(1);
    {
        auto [w, grid, rows] = bars(2);
        cxPwr_Hv_ = halves(w, grid, rows, "cxPwr");
    }
    {
        auto [w, grid, rows] = bars(3);
        cxTone_ = new QCheckBox("Tone", w);
        cxTone_->setObjectName("cxTone");
        cxVal_Tone_ = new QLineEdit("1750", w);
        cxVal_Tone_->setObjectName("cxVal_Tone");
        cxDtmf_ = new QCheckBox("DTMF", w);
        cxDtmf_->setObjectName("cxDtmf");
        cxVal_Dtmf_ = new QComboBox(w);
        cxVal_Dtmf_->setObjectName("cxVal_Dtmf");
        cxVal_Dtmf_->addItems(kDtmfDigits);
        // Index 8 is the digit "8" in kDtmfDigits.
        cxVal_Dtmf_->setCurrentIndex(8);
        cxVal_Dtmf_->setProperty("kvTag", kTagNoItems);
        grid->addWidget(cxTone_, rows, 0);
        grid->addWidget(cxVal_Tone_, rows, 1);
        grid->addWidget(new QLabel("Hz", w), rows, 2);
        grid->addWidget(cxDtmf_, rows + 1, 0);
        grid->addWidget(cxVal_Dtmf_, rows + 1, 1);
        connect(cxTone_, &QCheckBox::clicked, this, [this] { TestToneClicked(cxTone_); });
        connect(cxDtmf_, &QCheckBox::clicked, this, [this] { TestToneClicked(cxDtmf_); });
        connect(cxVal_Tone_, &QLineEdit::returnPressed, this, [this] {
            // The typed tone is limited by LimitToneHz and written back, then resent only while
            // the tone test is on and nothing is loading.
            const int hz = LimitToneHz(cxVal_Tone_->text().toInt());
            cxVal_Tone_->setText(QString::number(hz));
            // Passing nullptr leaves both check boxes as they are and only resends the test tone.
            if (cxTone_->isChecked() && !Busy) TestToneClicked(nullptr);
        });
        connect(cxVal_Dtmf_, &QComboBox::activated, this, [this] {
            if (cxDtmf_->isChecked() && !Busy) TestToneClicked(nullptr);
        });
    }
    {
        auto [w, grid, rows] = bars(4);
        // The g-th tone deviation label becomes clickable through the event filter, for selecting
        // a row or opening its tone editor.
        for (int g = 0; g < rows; ++g) {
            toneLabels_.push_back(bars_->Of(ControlKind::ToneDeviation, g).label);
            toneLabels_.back()->installEventFilter(this);
        }
        cxDcts_Val_ = new QComboBox(w);
        cxDcts_Val_->setObjectName("cxDcts_Val");
        // Editable so a tone can be typed; the event filter limits which keys reach its line edit.
        cxDcts_Val_->setEditable(true);
        cxDcts_Val_->setProperty("kvTag", kTagNoItems);
        cxDcts_Val_->hide();
        cxDcts_Val_->lineEdit()->installEventFilter(this);
        // Both Return in the line edit and choosing an item apply the tone.
        connect(cxDcts_Val_->lineEdit(), &QLineEdit::returnPressed, this,
                [this] { ApplyRowTone(cxDcts_Val_->currentText()); });
        connect(cxDcts_Val_, &QComboBox::activated, this,
                [this] { ApplyRowTone(cxDcts_Val_->currentText()); });
    }
    connect(cxRxTx_, &QTabWidget::currentChanged, this, &TfDebugFrm::RxTxPageChanged);
    right->addWidget(cxRxTx_, 1);
    cxRxTx_Hint_ = new QLabel(page);
    cxRxTx_Hint_->setObjectName("cxRxTx_Hint");
    right->addWidget(cxRxTx_Hint_);
    layout->addLayout(right, 1);
    return page;
}

QWidget* TfDebugFrm::BuildVolume() {
    auto [page, grid] = NewWidget<QGridLayout>("cxVolSw");
    const char* names[] = {"cxVol_Tone", "cxVol_Nals", "cxVol_Comp", "cxVol_Scrm", "cxVol_Both"};
    for (int i = 0; i < 5; ++i) {
        // Only the first button gets a caption here; LoadVolumeValues gives the others a path and
        // bandwidth caption.
        auto* b = new QRadioButton(i == 0 ? "Beep" : "", page);
        b->setObjectName(names[i]);
        grid->addWidget(b, 0, i);
        pathButtons_.push_back(b);
        // A button's index in pathButtons_ is its AudioPath value, as Path reads it back.
        connect(b, &QRadioButton::clicked, this, &TfDebugFrm::PathClicked);
    }
    // Button 1 starts checked, so Path gives AudioPath value 1 before anything loads.
    pathButtons_[1]->setChecked(true);
    auto* l1 = new QLabel("Rx AAF", page);
    l1->setObjectName("lRxAaf");
    cxRxAaf_ = new QComboBox(page);
    cxRxAaf_->setObjectName("cxRxAaf");
    // The item index, not its text, is what counts: VolumeLevelByte combines the two list indices
    // into the written level.
    cxRxAaf_->addItems({" 00dB", " 06dB", " 12dB", " 12dB"});
    cxRxAaf_->setToolTip("接收增益(提示音无效)");
    auto* l2 = new QLabel("Vol Gain", page);
    l2->setObjectName("lVolGain");
    cxVolGain_ = new QComboBox(page);
    cxVolGain_->setObjectName("cxVolGain");
    cxVolGain_->addItems({"-30dB", "-24dB", "-18dB", "-12dB", "-06dB", " 00dB", "+06dB", "+12dB"});
    cxVolGain_->setToolTip("音量粗调");
    grid->addWidget(l1, 1, 0);
    grid->addWidget(cxRxAaf_, 1, 1);
    grid->addWidget(l2, 2, 0);
    grid->addWidget(cxVolGain_, 2, 1);
    connect(cxRxAaf_, &QComboBox::activated, this, &TfDebugFrm::VolumeListChanged);
    connect(cxVolGain_, &QComboBox::activated, this, &TfDebugFrm::VolumeListChanged);
    auto* sub = new QGridLayout;
    // The fine volume bar goes in its own sub-grid below the two lists.
    bars_->Add(page, sub, 0, *ControlsOf(ControlKind::VolumeFine).front(), this);
    grid->addLayout(sub, 3, 0, 1, 5);
    grid->setRowStretch(4, 1);
    return page;
}

// ---- showing ----------------------------------------------------------------------------------

void TfDebugFrm::FormShow() {
    // Language comes first, so the hidden labels hold their translated texts before SetupToneRows
    // reads cxDctsHint.
    ApplyLanguage(state_, this, false);
    SetupToneRows();
    // The panel stays disabled until the timer below fires half a second later.
    cxAll_->setEnabled(false);
    Busy = true;
    BarsLoaded = true;
    // Erased alignment data is filled with defaults before anything loads from it.
    if (AlignmentErased(state_.all)) StoreAlignmentDefaults(state_.all);
    link_->later(kShwTimerMs, this, [this] {
        cxAll_->setEnabled(true);
        EnableAdjustment(true);
    });
    BuildSegmentLabels();
    // Busy is set here, so selecting the first segment sends no test frequency.
    if (!segments_.empty()) SelectSegment(0);
    {
        // Blocked so that setting the box does not write the flag back through toggled.
        const QSignalBlocker block(cxPromEs_);
        cxPromEs_->setChecked(state_.all.AlignmentIncluded != 0);
    }
    Busy = false;
    // The port opens now; the radio enters alignment mode only with "Debug".
    link_->run(Q(state_.all.PortName), *engine_);
    Busy = true;
    // The load and the page change below run with Busy set, so nothing is sent.
    LoadAll();
    cxRxTx_->setCurrentIndex(0);
    Busy = false;
    ShowPortState(true);
}

void TfDebugFrm::SetupToneRows() {
    // A CTCSS row's bar names the row's range in the hint of the window's language.
    const QString hint = findChild<QLabel*>("cxDctsHint")->text();
    const auto rows = ToneGroups();
    for (int g = 0; g < kToneGroupCount; ++g) {
        const auto& row = rows[static_cast<std::size_t>(g)];
        AdjustBar& bar = bars_->Of(ControlKind::ToneDeviation, g);
        // The caption names the row's current tone from the selection.
        bar.label->setText(Q(RowToneCaption(g, sel_.rowTones[static_cast<std::size_t>(g)])));
        bar.label->setToolTip(row.range);
        // A bar with a hint of its own keeps it; the others take the template with %s replaced by
        // the row's range.
        if (bar.control->hint.empty()) bar.bar->setToolTip(QString(hint).replace("%s", row.range));
    }
}

void TfDebugFrm::BuildSegmentLabels() {
    // BuildSegments parses the band text into at most as many segments as there are labels to show
    // them.
    segments_ = BuildSegments(state_.all.BandText);
    for (int i = 0; i < kMaxSegments; ++i) {
        QLabel* l = segmentLabels_[static_cast<std::size_t>(i)];
        if (i < static_cast<int>(segments_.size())) {
            const Segment& s = segments_[static_cast<std::size_t>(i)];
            l->setText(Q(s.caption));
            // The tooltip holds the segment's test frequency, which SelectSegment reads and
            // ApplyTestFrequency replaces.
            l->setToolTip(Q(s.testFreq));
            l->setProperty("kvTag", s.d);
            l->show();
        } else {
            l->setText("");
            // Unused labels are emptied and hidden, so clicks can reach only segments that exist.
            l->setProperty("kvTag", 0);
            l->hide();
        }
    }
}

// cxAll_ is left alone here; among the top row, only Band and PTT follow the adjustment state.
void TfDebugFrm::EnableAdjustment(bool on) {
    pValue_->setEnabled(on);
    cxBase_->setEnabled(on);
    for (QLabel* l : adjustLabels_)
        l->setEnabled(on);
    for (QComboBox* box : baseLists_)
        box->setEnabled(on);
    cxBand_->setEnabled(on);
    cxPtt_->setEnabled(on);
}

// ---- loading ----------------------------------------------------------------------------------

void TfDebugFrm::LoadAll() {
    // The previous Busy is restored, so a caller that already set it keeps it.
    const bool was = Busy;
    Busy = true;
    LoadBaseValues();
    LoadSegmentValues();
    LoadVolumeValues();
    Busy = was;
}

void TfDebugFrm::LoadBars(std::initializer_list<AddressRule> rules) {
    // The selection is taken once, so every bar of one load reads from the same segment, half and
    // path.
    const AdjustSelection s = Selection();
    bars_->Show(rules, [&](const AlignControl& c) {
        // A value unknown to the window comes back empty, and Show then clears the bar's field.
        return ControlValue(AlignView{state_.all, extras_}, c, s);
    });
}

void TfDebugFrm::LoadBaseValues() {
    const TestSetup t = ReadTestSetup(state_.all);
    sel_.powerLevel = t.powerLevel;
    sel_.bandwidth = t.bandwidth;
    ShowBandwidth();
    cxTone_->setChecked(t.tone);
    cxDtmf_->setChecked(t.dtmf);
    if (t.tone) cxVal_Tone_->setText(QString::number(t.toneHz));
    if (t.dtmf) cxVal_Dtmf_->setCurrentIndex(t.dtmfIndex);
    // t.path indexes pathButtons_ directly, so it must be one of the five path indices.
    pathButtons_[static_cast<std::size_t>(t.path)]->setChecked(true);
    sel_.squelchLevel = t.squelchLevel;
    for (std::size_t i = 0; i < baseLists_.size(); ++i)
        baseLists_[i]->setCurrentIndex(BaseSettingItem(state_.all, BaseSettings()[i]));
    LoadBatteryValues();
    // The markers show the levels under adjustment.
    bars_->ClearMarkers();
    // The markers move to the loaded squelch level, power level and tone row; Mark keeps one per
    // kind.
    MoveMarker(bars_->Of(ControlKind::Squelch, sel_.squelchLevel));
    MoveMarker(bars_->Of(ControlKind::Power, sel_.powerLevel));
    MoveMarker(bars_->Of(ControlKind::ToneDeviation, sel_.toneRow));
}

void TfDebugFrm::LoadBatteryValues() {
    LoadBars({AddressRule::Fixed});
}

void TfDebugFrm::LoadSegmentValues() {
    // BarsLoaded false keeps move signals during loading from shifting markers, and ClearMoved
    // then makes a release of a loaded bar send nothing.
    BarsLoaded = false;
    LoadBars({AddressRule::Segment, AddressRule::SegmentHalf, AddressRule::SegmentBand});
    bars_->ClearMoved();
    BarsLoaded = true;
}

void TfDebugFrm::LoadVolumeValues() {
    const bool was = Busy;
    Busy = true;
    // The captions of the paths come from hidden labels: cxVol_Nals takes clVol_Nals.
    const QString band = findChild<QLabel*>(sel_.bandwidth ? "lWide" : "LNarr")->text();
    for (std::size_t i = 1; i < pathButtons_.size(); ++i)
        pathButtons_[i]->setText(findChild<QLabel*>("cl" + pathButtons_[i]->objectName().mid(2))->text() +
                                 "-" + band);
    // The Rx gain list applies to every path but Beep.
    cxRxAaf_->setEnabled(Path() != AudioPath::Beep);
    const std::uint8_t level = ControlValue(AlignView{state_.all, extras_},
                                            *ControlsOf(ControlKind::VolumeLevel).front(), Selection())
                                   .value_or(0xFF);
    cxRxAaf_->setCurrentIndex(GainItemOf(level));
    cxVolGain_->setCurrentIndex(VolumeItemOf(level));
    LoadBars({AddressRule::Volume});
    Busy = was;
}

void TfDebugFrm::UpdateSensitivityHints() {
    // The sensitivity spans depend on the test frequency currently set in the engine.
    const SensitivityRanges ranges = SensitivityOf(engine_->testFrequency());
    for (int i = 0; i < 5; ++i) {
        AdjustBar& bar = bars_->Of(ControlKind::RxAdjust, i);
        // The span the test frequency falls in has its label in blue, and each of the five Rx
        // adjust bars shows its span as tooltip.
        bar.label->setStyleSheet(ranges.selected == i ? "color: blue;" : "");
        bar.bar->setToolTip("调整灵敏度:" + Q(ranges.spans[static_cast<std::size_t>(i)]));
    }
}

// ---- bars and values --------------------------------------------------------------------------

void TfDebugFrm::MoveMarker(const AdjustBar& bar) {
    // A row without a marker changes neither the marker nor the selection.
    if (!bar.marker) return;
    bars_->Mark(bar);
    // The selection records the level or row now under adjustment, which later loads and writes
    // use.
    sel_.MarkUnderAdjustment(*bar.control);
}

void TfDebugFrm::BarReleased(const QString& barName, int value) {
    AdjustBar* bar = bars_->ByName(barName);
    // Nothing is written while Busy, and an unknown bar name is ignored.
    if (!bar || Busy) return;
    // A typed value also arrives here; it is set with signals blocked so that it does not count as
    // a mouse move.
    if (bar->bar->value() != value) {
        const QSignalBlocker block(bar->bar);
        bar->bar->setValue(value);
    }
    bar->field->setText(QString::number(bar->bar->value()));
    MoveMarker(*bar);
    // The written value is read back from the bar after setValue, so it is clamped to the bar's
    // range: a typed 300 on a 0 to 255 bar writes 255.
    WriteControlValue(*bar->control, bar->bar->value());
}

void TfDebugFrm::ValueTyped(const QString& fieldName, const QString& text) {
    // The field name "ceX" maps back to the bar name "tbX".
    AdjustBar* bar = bars_->ByName("tb" + fieldName.mid(2));
    if (!bar) return;
    bars_->Highlight(bar->field);
    // The typed text becomes a bar value and goes through BarReleased as if the mouse had let go
    // there.
    BarReleased(bar->bar->objectName(), TypedBarValue(*bar->control, S(text), bar->bar->value()));
}

AudioPath TfDebugFrm::Path() const {
    for (std::size_t i = 0; i < pathButtons_.size(); ++i)
        if (pathButtons_[i]->isChecked()) return static_cast<AudioPath>(i);
    // With no path button checked, Normal is returned.
    return AudioPath::Normal;
}

AdjustSelection TfDebugFrm::Selection() const {
    // sel_ holds the selected levels and rows; the halves, path and tone fields are read live from
    // the widgets on each call.
    AdjustSelection s = sel_;
    // The half buttons are null until BuildRxTx has run.
    s.squelchHigh = cxSql_Hv_ && cxSql_Hv_->isChecked();
    s.powerHigh = cxPwr_Hv_ && cxPwr_Hv_->isChecked();
    s.path = Path();
    s.tone = cxTone_->isChecked();
    s.dtmf = cxDtmf_->isChecked();
    s.toneHz = cxVal_Tone_->text().toInt();
    s.dtmfIndex = cxVal_Dtmf_->currentIndex();
    return s;
}

void TfDebugFrm::SendRowTone(int row) {
    // A row's test tone replaces the single tone and DTMF under test.
    cxTone_->setChecked(false);
    cxDtmf_->setChecked(false);
    Send({RowToneWrite(Selection(), row)});
}

void TfDebugFrm::WriteControlValue(const AlignControl& control, int value) {
    // The battery positions are read on every write and passed along with it.
    const auto battery = bars_->BatteryValues();
    // A tone deviation write turns the single tone and DTMF off first, so Selection carries
    // neither.
    if (control.kind == ControlKind::ToneDeviation) {
        cxTone_->setChecked(false);
        cxDtmf_->setChecked(false);
    }
    Send(ControlWrites(control, Selection(), value, battery));
}

// ---- lists, buttons and pages -----------------------------------------------------------------

void TfDebugFrm::BaseListChanged(QComboBox* box, const BaseSetting& setting) {
    if (Busy) return;
    const std::vector<std::uint8_t> bytes = BaseSettingBytes(setting, box->currentIndex());
    // An empty byte list sends nothing.
    if (!bytes.empty()) Send({{setting.address, bytes}});
}

void TfDebugFrm::ShowBandwidth() {
    cxBand_->setText(findChild<QLabel*>(sel_.bandwidth ? "lWide" : "LNarr")->text());
    SetIndicator(fD0_, sel_.bandwidth ? QColor(Qt::green) : QColor(Qt::darkCyan));
}

void TfDebugFrm::cxBandClick() {
    // Bandwidth toggles between 0 and 1.
    sel_.bandwidth = sel_.bandwidth ? 0 : 1;
    ShowBandwidth();
    // The new bandwidth goes to the radio at once, so that what is measured matches what is shown.
    Send({FlagsWrite(Selection())});
    // The shown segment and volume values depend on the bandwidth in the selection, so they are
    // reloaded.
    LoadSegmentValues();
    LoadVolumeValues();
}

void TfDebugFrm::PathClicked() {
    // The path goes to the radio unless loading; the volume values for the new path load either
    // way.
    if (!Busy) Send({FlagsWrite(Selection())});
    LoadVolumeValues();
}

void TfDebugFrm::TestToneClicked(QCheckBox* box) {
    // Tone and DTMF exclude each other: checking one unchecks the other before the test tone is
    // sent.
    if (box == cxTone_ && cxTone_->isChecked()) cxDtmf_->setChecked(false);
    if (box == cxDtmf_ && cxDtmf_->isChecked()) cxTone_->setChecked(false);
    Send({TestToneWrite(Selection())});
}

void TfDebugFrm::RxTxPageChanged(int page) {
    HideEditors();
    if (Busy) return;
    // Pages 0 and 1 turn the test tone off; when both test tone bytes are 0xFF nothing is sent.
    if (page == 0 || page == 1) {
        if (AlignGet(state_.all, align::kTestTone) == 0xFF &&
            AlignGet(state_.all, align::kTestTone + 1) == 0xFF)
            return;
        cxTone_->setChecked(false);
        cxDtmf_->setChecked(false);
        Send({TestToneWrite(Selection())});
    } else if (page == 4) {
        // The tone deviation page sends the selected row's tone, so its deviation can be measured
        // on arrival.
        SendRowTone(sel_.toneRow);
    }
}

void TfDebugFrm::VolumeListChanged() {
    if (Busy) return;
    // The two list indices make the level byte, written through the volume level control.
    WriteControlValue(*ControlsOf(ControlKind::VolumeLevel).front(),
                      VolumeLevelByte(cxRxAaf_->currentIndex(), cxVolGain_->currentIndex()));
}

void TfDebugFrm::HideEditors() {
    cxFreq_Val_->hide();
    cxDcts_Val_->hide();
}

// ---- segments and tone rows -------------------------------------------------------------------

void TfDebugFrm::SelectSegment(int index) {
    // Out-of-range indices are ignored.
    if (index < 0 || index >= static_cast<int>(segments_.size())) return;
    if (selectedSegment_ >= 0) segmentLabels_[static_cast<std::size_t>(selectedSegment_)]->setStyleSheet("");
    const Segment& s = segments_[static_cast<std::size_t>(index)];
    sel_.d = s.d;
    // The test frequency comes from the label's tooltip, which ApplyTestFrequency may have changed
    // from the segment's default.
    engine_->setTestFrequency(S(segmentLabels_[static_cast<std::size_t>(index)]->toolTip()));
    UpdateSensitivityHints();
    if (!Busy) {
        // Only a selection made while not Busy sends the frequency, and an empty write sends
        // nothing.
        if (auto write = TestFrequencyWrite(engine_->testFrequency())) Send({*write});
    }
    // The previous selection was cleared above, so one segment at a time shows aqua.
    segmentLabels_[static_cast<std::size_t>(index)]->setStyleSheet("background-color: aqua;");
    selectedSegment_ = index;
    LoadSegmentValues();
    LoadVolumeValues();
    HideEditors();
}

void TfDebugFrm::OpenFrequencyEditor() {
    if (selectedSegment_ < 0) return;
    QLabel* label = segmentLabels_[static_cast<std::size_t>(selectedSegment_)];
    // The unit is stripped for editing.
    cxFreq_Val_->setText(Q(engine_->testFrequency()).remove("MHz"));
    // The field sits right of the label at its height and 90 pixels wide; both have tpRxTx as
    // parent, so the label's geometry is in the field's coordinates.
    cxFreq_Val_->setGeometry(label->geometry().right() + 2, label->y(), 90, label->height());
    cxFreq_Val_->show();
    cxFreq_Val_->raise();
    cxFreq_Val_->setFocus();
}

void TfDebugFrm::ApplyTestFrequency(const QString& text) {
    cxFreq_Val_->hide();
    if (selectedSegment_ < 0) return;
    const auto freq =
        TypedTestFrequency(state_.all, segments_[static_cast<std::size_t>(selectedSegment_)], S(text));
    if (!freq) return; // an empty or unreadable entry keeps the previous frequency
    // The new frequency is kept in the tooltip, so selecting the segment again reuses it.
    segmentLabels_[static_cast<std::size_t>(selectedSegment_)]->setToolTip(Q(*freq));
    engine_->setTestFrequency(*freq);
    UpdateSensitivityHints();
    // The frequency is sent even while Busy, since only a user's Return reaches this.
    if (auto write = TestFrequencyWrite(*freq)) Send({*write});
}

void TfDebugFrm::SelectToneRow(int row) {
    // Rows outside the tone groups are ignored.
    if (row < 0 || row >= kToneGroupCount) return;
    HideEditors();
    MoveMarker(bars_->Of(ControlKind::ToneDeviation, row));
    // The row's test tone goes to the radio, so its deviation can be measured at once.
    SendRowTone(row);
}

void TfDebugFrm::OpenToneEditor() {
    const auto row = static_cast<std::size_t>(sel_.toneRow);
    QLabel* label = toneLabels_[row];
    cxDcts_Val_->clear();
    // The choices are refilled for the row on each opening, and the edit text shows the row's
    // current tone.
    for (const std::string& t : RowToneChoices(sel_.toneRow))
        cxDcts_Val_->addItem(Q(t));
    cxDcts_Val_->setEditText(Q(sel_.rowTones[row]));
    cxDcts_Val_->setGeometry(label->geometry().right() + 2, label->y(), 90, label->height() + 4);
    cxDcts_Val_->show();
    cxDcts_Val_->raise();
    cxDcts_Val_->setFocus();
}

void TfDebugFrm::ApplyRowTone(const QString& input) {
    cxDcts_Val_->hide();
    const auto tone = ParseRowTone(sel_.toneRow, S(input));
    // Unparsable input leaves the row's tone and caption unchanged.
    if (!tone) return;
    const auto row = static_cast<std::size_t>(sel_.toneRow);
    sel_.rowTones[row] = *tone;
    toneLabels_[row]->setText(Q(RowToneCaption(sel_.toneRow, *tone)));
    // The tone is sent only when ToneWrite yields a write for it.
    if (auto write = ToneWrite(*tone)) Send({*write});
}

// ---- exchange ---------------------------------------------------------------------------------

void TfDebugFrm::Exec(std::function<protocol::Actions(protocol::AlignEngine&)> command, bool mayOpen) {
    // Both conditions are needed: a link that has stopped or a closed port cannot carry a script.
    if (link_->isRunning() && link_->isPortOpen()) {
        // The engine runs over the open port: the link carries out the command's script at once.
        engine_->setPortOpen(true);
        link_->perform(command(*engine_));
        return;
    }
    // Without an open port, a command not allowed to open one is dropped.
    if (!mayOpen) return;
    // The port opens first; the command runs once the engine has started over it.
    engine_->setPortOpen(true);
    // A command already waiting is replaced by this one.
    waiting_ = std::move(command);
    link_->run(Q(state_.all.PortName), *engine_);
}

void TfDebugFrm::Send(std::vector<AlignWrite> writes) {
    Exec(
        [writes = std::move(writes)](protocol::AlignEngine& e) {
            // Two writes go as one WriteTwo script; otherwise WriteValues writes the first entry,
            // which must exist.
            if (writes.size() == 2)
                return e.WriteTwo(writes[0].address, writes[0].bytes, writes[1].address, writes[1].bytes);
            return e.WriteValues(writes[0].address, writes[0].bytes);
        },
        false);
}

void TfDebugFrm::RunBulk(std::function<protocol::Actions(protocol::AlignEngine&)> command) {
    // The status shows the port open and the panel stays disabled until a MainPanelEnabled notice
    // or a port error enables it.
    ShowPortState(true);
    cxAll_->setEnabled(false);
    Exec(std::move(command), true);
}

void TfDebugFrm::ShowPortState(bool open) {
    statusPort_->setText(findChild<QLabel*>("lComState")->text() +
                         Q(open ? state_.lang.Open : state_.lang.Close));
}

void TfDebugFrm::cxDebugClick() {
    {
        // Showing the first pages sends nothing of its own: the entry script follows at once.
        const bool was = Busy;
        Busy = true;
        // Only a change of tab is made, to avoid a needless currentChanged.
        if (cxBase_->currentIndex() != 0) cxBase_->setCurrentIndex(0);
        cxRxTx_->setCurrentIndex(0);
        Busy = was;
    }
    RunBulk([](protocol::AlignEngine& e) { return e.EnterAlignment(); });
}

void TfDebugFrm::ReadAlignment() {
    RunBulk([](protocol::AlignEngine& e) { return e.ReadAlignment(); });
}

void TfDebugFrm::WriteAlignment() {
    RunBulk([](protocol::AlignEngine& e) { return e.WriteAlignment(); });
}

void TfDebugFrm::cxOverClick() {
    // Leaving alignment mode and PTT run only over an open port.
    Exec([](protocol::AlignEngine& e) { return e.LeaveAlignment(); }, false);
}

void TfDebugFrm::cxPttClick() {
    Exec([](protocol::AlignEngine& e) { return e.Ptt(); }, false);
}

void TfDebugFrm::OnNotice(const AlignNotice& n) {
    using K = AlignNotice::Kind;
    switch (n.kind) {
    case K::ProgressShown:
        // n.value is the number of steps, the top of the progress range.
        cxBar_->setRange(0, n.value);
        cxBar_->setValue(0);
        cxBar_->show();
        break;
    case K::ProgressPos:
        cxBar_->setValue(n.value);
        break;
    case K::ProgressHidden:
        cxBar_->hide();
        break;
    case K::AdjustmentEnabled:
        // A zero value disables adjustment, any other enables it.
        EnableAdjustment(n.value != 0);
        break;
    case K::MainPanelEnabled:
        // This notice only enables the panel; RunBulk and FormShow disable it.
        cxAll_->setEnabled(true);
        break;
    case K::Reload: {
        // Loading and showing the first page change nothing: the page change sends no test tone
        // and keeps the tone switches just loaded.
        const bool was = Busy;
        Busy = true;
        LoadAll();
        cxRxTx_->setCurrentIndex(0);
        Busy = was;
        break;
    }
    case K::AlignMode:
        SetIndicator(fSTx_, n.value ? QColor(Qt::red) : kButtonFace);
        // Entering alignment mode enables End Debug.
        if (n.value) cxOver_->setEnabled(true);
        break;
    case K::BatterySample:
        cxBat_1_->setText(QString::number(n.value));
        cxBat_2_->setText(QString::number(n.value2));
        break;
    case K::BatteryValue:
        // A new battery value reloads only the fixed-address bars.
        LoadBatteryValues();
        break;
    case K::VoxSample:
        cxVox_1_->setText(QString::number(n.value));
        cxVox_2_->setText(QString::number(n.value2));
        break;
    case K::Transmit:
        SetIndicator(fTxAs_, n.value ? QColor(Qt::red) : kButtonFace);
        break;
    case K::Message:
        // Shown once the link has carried out the rest of the engine's answer.
        QTimer::singleShot(0, this, [this, key = n.key] { ShowConfirmation(state_, key, this); });
        break;
    case K::PortClosed:
        ShowPortState(false);
        // The window closes its port and returns to the first tab with adjustment disabled.
        link_->closePort();
        cxBase_->setCurrentIndex(0);
        EnableAdjustment(false);
        break;
    case K::CloseWindow:
        break; // the link reports the end of the exchange
    }
}

// ---- files and keys ---------------------------------------------------------------------------

void TfDebugFrm::KeyCommand(int key) {
    // Keys are ignored while the engine shows progress, so no file or exchange command starts
    // during a transfer.
    if (engine_->progressVisible()) return;
    const std::pair<int, std::function<void()>> commands[] = {
        {Qt::Key_N, [this] { NewValues(); }},      {Qt::Key_O, [this] { OpenFile(); }},
        {Qt::Key_S, [this] { SaveFile(false); }},  {Qt::Key_A, [this] { SaveFile(true); }},
        {Qt::Key_X, [this] { close(); }},          {Qt::Key_F7, [this] { ReadAlignment(); }},
        {Qt::Key_F9, [this] { WriteAlignment(); }}};
    // Keys not in the table do nothing.
    for (const auto& [k, command] : commands)
        if (k == key) command();
}

void TfDebugFrm::NewValues() {
    // Dropping the file name makes the next save ask for one.
    AlignmentFileName.clear();
    StoreAlignmentDefaults(state_.all);
    statusFile_->clear();
    LoadAll();
    cxBase_->setCurrentIndex(0);
    cxRxTx_->setCurrentIndex(0);
}

void TfDebugFrm::OpenFile() {
    const QString path = AskFileOfKind(state_, this, false, "", FolderKind::Alignment,
                                       Q(state_.all.ProgramFolder), kDataFilter, "dat");
    if (path.isEmpty()) return;
    // The name is set before loading and cleared again on any failure.
    AlignmentFileName = path;
    const LoadOutcome outcome = kv::OpenAlignmentFile(state_.all, S(path));
    if (outcome.result != LoadResult::Ok) {
        if (outcome.result == LoadResult::ModelWrong)
            ShowConfirmation(state_, "ModError", this);
        else if (outcome.result == LoadResult::Truncated)
            ShowConfirmation(state_, "FileError", this);
        else // the file cannot be read: say so, with the system's reason
            ShowMessageBox(state_, Q(state_.lang.Confirmation),
                           Q(state_.lang.FileError) + "\n" + Q(outcome.detail), kMsgOk, this);
        AlignmentFileName.clear();
        return;
    }
    // Busy keeps the reload, the segment selection and the page change from sending anything to
    // the radio.
    Busy = true;
    LoadAll();
    cxBase_->setCurrentIndex(0);
    SelectSegment(0);
    cxRxTx_->setCurrentIndex(0);
    Busy = false;
    statusFile_->setText(QFileInfo(path).fileName());
}

void TfDebugFrm::SaveFile(bool saveAs) {
    // Save As forgets the name, so the dialog below always asks.
    if (saveAs) AlignmentFileName.clear();
    if (AlignmentFileName.isEmpty()) {
        const QString path = AskFileToWrite(state_, this, "", FolderKind::Alignment,
                                            Q(state_.all.ProgramFolder), kDataFilter, "dat");
        // A cancelled dialog saves nothing.
        if (path.isEmpty()) return;
        AlignmentFileName = path;
    }
    std::string error;
    // On failure the name stays set, so a later save retries the same file.
    if (!kv::SaveAlignmentFile(state_.all, S(AlignmentFileName), &error)) {
        ShowMessageBox(state_, Q(state_.lang.Confirmation), Q(state_.lang.FileError) + "\n" + Q(error),
                       kMsgOk, this);
        return;
    }
    statusFile_->setText(QFileInfo(AlignmentFileName).fileName());
}

// ---- closing and mouse ------------------------------------------------------------------------

void TfDebugFrm::closeEvent(QCloseEvent* event) {
    // closeAllowed_ set by a finish, a failed port or an earlier step here lets the close through.
    if (closeAllowed_) {
        QDialog::closeEvent(event);
        return;
    }
    // CloseQuery gives the script for leaving alignment mode, or nothing once leaving has begun.
    protocol::Actions actions = engine_->CloseQuery();
    if (engine_->finished()) {
        // Outside alignment mode nothing needs to reach the radio: the window closes the port and
        // goes at once.
        closeAllowed_ = true;
        link_->closePort();
        QDialog::closeEvent(event);
        return;
    }
    // The close is refused for now; the finished handler later calls done.
    event->ignore();
    if (actions.empty()) return; // already leaving
    if (!link_->isRunning() || !link_->isPortOpen()) {
        // Nothing can reach the radio any more: the window goes now.
        closeAllowed_ = true;
        // done runs on a later pass of the event loop, outside this close event.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        return;
    }
    // The radio leaves alignment mode; the engine then ends the exchange and the window closes.
    link_->perform(std::move(actions));
}

// Escape comes here, and unless closing is already allowed it takes the same path as the title
// bar's close.
void TfDebugFrm::reject() {
    if (closeAllowed_) {
        QDialog::reject();
        return;
    }
    close();
}

bool TfDebugFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (qobject_cast<QSlider*>(watched)) return true; // bars change only with the mouse
        if (watched == cxFreq_Val_ && key->key() == Qt::Key_Escape) {
            cxFreq_Val_->hide();
            return true;
        }
        if (cxDcts_Val_ && watched == cxDcts_Val_->lineEdit()) {
            const int k = key->key();
            // Editing and confirming keys, and keys without text such as arrows, reach the line
            // edit as usual.
            if (k == Qt::Key_Backspace || k == Qt::Key_Return || k == Qt::Key_Enter || key->text().isEmpty())
                return false;
            const QChar c = key->text().at(0).toUpper();
            // Other keys are blocked when they are not ASCII or not allowed for the row; the
            // character is uppercased first, so "d" is checked as "D".
            return c.unicode() > 0x7F || !RowToneCharAllowed(sel_.toneRow, c.toLatin1());
        }
    }
    // Losing focus closes the frequency editor without applying it.
    if (event->type() == QEvent::FocusOut && watched == cxFreq_Val_) cxFreq_Val_->hide();
    if (event->type() == QEvent::Enter) {
        if (auto* slider = qobject_cast<QSlider*>(watched)) {
            const AdjustBar* bar = bars_->ByName(slider->objectName());
            // Hovering a bar shows its tooltip in the battery hint line or in the Rx and Tx hint
            // line, by the bar's kind.
            const bool battery = bar && bar->control->kind == ControlKind::Battery;
            (battery ? cxBat_Hint_ : cxRxTx_Hint_)->setText(slider->toolTip());
        }
    }
    if (event->type() == QEvent::Leave && qobject_cast<QSlider*>(watched)) {
        cxBat_Hint_->clear();
        cxRxTx_Hint_->clear();
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        for (int i = 0; i < static_cast<int>(segmentLabels_.size()); ++i) {
            if (watched != segmentLabels_[static_cast<std::size_t>(i)]) continue;
            // Left click selects a segment; right click on the selected one opens its frequency
            // editor.
            if (mouse->button() == Qt::LeftButton)
                SelectSegment(i);
            else if (mouse->button() == Qt::RightButton && i == selectedSegment_)
                OpenFrequencyEditor();
            // The release is consumed for every segment label, whatever the button.
            return true;
        }
        for (int g = 0; g < static_cast<int>(toneLabels_.size()); ++g) {
            if (watched != toneLabels_[static_cast<std::size_t>(g)]) continue;
            // Left click selects a tone row; right click on the selected row opens its tone
            // editor.
            if (mouse->button() == Qt::LeftButton)
                SelectToneRow(g);
            else if (mouse->button() == Qt::RightButton && g == sel_.toneRow)
                OpenToneEditor();
            return true;
        }
    }
    // Events for other objects, and other event types, go to the dialog's default filter.
    return QDialog::eventFilter(watched, event);
}

void RunDebugFrm(AppState& state, QWidget* parent) {
    // The window lives on the stack for the modal exec and takes ownership of the link from
    // MakeRadioLink.
    TfDebugFrm window(state, MakeRadioLink(state), parent);
    window.exec();
}

} // namespace kv::gui
