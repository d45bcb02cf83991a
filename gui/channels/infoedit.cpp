/*
 * Edits the current channel (state_.all.CurrentChannel) in a small window, one control at a time.
 * FormShow fills the lists and sets ready_, then LoadChannel decodes the channel into the controls
 * while Loading is set, and every handler checks Loading so that filling controls writes nothing
 * back. A user change ends in SaveChannel, which writes the controls' fields into the image, marks
 * it modified, has the main window redraw the current channel row and records an undo step keyed
 * by window, control and channel. Frequencies are checked and rounded when their editing finishes,
 * a tone is stored as soon as its text is complete and is normalised when editing ends, and the
 * channel list switches to another channel.
 */
#include "channels/infoedit.h"

#include "codec/channel.h"
#include "codec/dtmf.h"
#include "codec/freq.h"
#include "codec/numtext.h"
#include "codec/tone.h"
#include "common/messagebox.h"
#include "editors/editor_common.h"
#include "state/tall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::gui {

namespace {

// Decimals shown in both frequency fields, both after loading and after rounding a typed value.
constexpr int kFreqDecimals = 5;

// A complete DCS code: "D", three octal digits, "N" or "I".
bool IsCompleteDcs(const std::string& t) {
    // "D023N" passes; "D028N" fails because 8 is not octal, and "D023" fails on its length.
    if (t.size() != 5 || t[0] != 'D') return false;
    for (int i = 1; i <= 3; ++i)
        if (t[i] < '0' || t[i] > '7') return false;
    return t[4] == 'N' || t[4] == 'I';
}

// A tone text that stores as typed: a complete DCS code or a CTCSS number the tone word holds.
bool IsCompleteTone(const std::string& text) {
    // Trimmed and upper-cased first, so " d023n" counts as "D023N".
    const std::string t = UpperAscii(Trim(text));
    if (t.empty()) return false;
    if (t[0] == 'D') return IsCompleteDcs(t);
    // Text that starts with neither "D" nor a digit is never complete.
    if (t[0] < '0' || t[0] > '9') return false;
    try {
        // The encoded value is not used; only whether EncodeTone throws ConversionError decides.
        EncodeTone(t);
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

void SetToneText(QComboBox* list, const QString& text) {
    // An exact match selects the list item so the current index follows; any other text only
    // replaces the edit text.
    const int index = list->findText(text, Qt::MatchExactly);
    if (index >= 0)
        list->setCurrentIndex(index);
    else
        list->setEditText(text);
}

} // namespace

TfInfoEdit::TfInfoEdit(AppState& state, MainServices& main, QWidget* parent)
    : TfChildWindow(state, main, parent) {
    setObjectName("fInfoEdit");
    setWindowTitle(QStringLiteral("Channel Edit"));
    auto* layout = new QVBoxLayout(this);
    // The window's size follows its layout and cannot be dragged.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* page = new QGroupBox(this);
    page->setObjectName("gpChannel");
    auto* grid = new QGridLayout(page);
    auto addRow = [&](const char* labelName, const char* caption, QWidget* control) {
        // Each call appends a row: the label in column 0, the control in column 1.
        const int row = grid->rowCount();
        grid->addWidget(MakeLabel(this, labelName, QString::fromUtf8(caption)), row, 0);
        grid->addWidget(control, row, 1);
    };
    auto makeFreqEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setPlaceholderText(QString());
        // Key presses in both frequency fields pass through this window's eventFilter.
        edit->installEventFilter(this);
        return edit;
    };
    auto makeToneList = [this](const char* name) {
        auto* list = new QComboBox(this);
        list->setObjectName(name);
        list->setEditable(true);
        // NoInsert keeps a typed tone from ever being added to the list as an item.
        list->setInsertPolicy(QComboBox::NoInsert);
        // A typed tone is read as typed: no list item completes it.
        list->setCompleter(nullptr);
        list->addItem(QStringLiteral("None"));
        SetItemTexts(list, ItemTexts::FirstOnly);
        // Each change of the text may store a tone that is already complete; finishing the edit
        // settles one that is not.
        connect(list, &QComboBox::editTextChanged, this, [this, list] { cxToneChanged(list); });
        connect(list->lineEdit(), &QLineEdit::editingFinished, this, [this, list] { cxToneEditDone(list); });
        return list;
    };
    auto saveOnChange = [this](QComboBox* list) {
        // Lists and check boxes save on every change, and Loading keeps the fills done by
        // LoadChannel and ClearControls from saving.
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] { SaveChannel(list); });
        return list;
    };

    // Item i of this list is channel i + 1, as filled by FillChannelList.
    cxIndex = MakeList(this, "cxIndex", {}, ItemTexts::None);
    connect(cxIndex, &QComboBox::currentIndexChanged, this, [this] { cxIndexPropertiesChange(); });
    addRow("lIndex", "Channel No.", cxIndex);
    cxRx_Freq = makeFreqEdit("cxRx_Freq");
    connect(cxRx_Freq, &QLineEdit::editingFinished, this, [this] { eReceivePropertiesEditValueChanged(); });
    addRow("lRx_Freq", "RX Frequency[MHz]", cxRx_Freq);
    cxTx_Freq = makeFreqEdit("cxTx_Freq");
    connect(cxTx_Freq, &QLineEdit::editingFinished, this, [this] { eSendPropertiesEditValueChanged(); });
    addRow("lTx_Freq", "TX Frequency[MHz]", cxTx_Freq);
    cxRxDcts = makeToneList("cxRxDcts");
    addRow("lRxDcts", "QT/DQT Decode", cxRxDcts);
    cxTxDcts = makeToneList("cxTxDcts");
    addRow("lTxDcts", "QT/DQT Encode", cxTxDcts);
    cxPwrv = saveOnChange(MakeList(this, "cxPwrv", {"Low", "High"}));
    addRow("lPwrv", "TX Power", cxPwrv);
    cxBand = saveOnChange(MakeList(this, "cxBand", {"Narrow", "Wide"}));
    addRow("lBand", "Channel Spacing", cxBand);
    cxBclo = saveOnChange(MakeList(this, "cxBclo", {"Off", "On"}));
    addRow("lBclo", "Busy Lock", cxBclo);
    cxAnis = saveOnChange(MakeList(this, "cxAnis", {"OFF", "DTMF"}));
    addRow("lAnis", "Optional Signaling", cxAnis);
    cxTail = saveOnChange(MakeList(this, "cxTail", {"Off", "On"}));
    addRow("lTail", "Tail Elimination", cxTail);
    cxPtts = saveOnChange(MakeList(this, "cxPtts", {"None", "BOT", "EOT", "Both"}));
    addRow("lPtts", "PTT ID", cxPtts);
    cxCall1 = saveOnChange(MakeList(this, "cxCall1", {"None"}, ItemTexts::FirstOnly));
    addRow("lCall1", "Call-1", cxCall1);
    cxCall2 = saveOnChange(MakeList(this, "cxCall2", {"None"}, ItemTexts::FirstOnly));
    addRow("lCall2", "Call-2", cxCall2);

    auto makeCheck = [this](const char* name, const char* caption) {
        QCheckBox* box = MakeCheck(this, name, QString::fromUtf8(caption));
        connect(box, &QCheckBox::toggled, this, [this, box] { SaveChannel(box); });
        return box;
    };
    cxScan = makeCheck("cxScan", "Scan");
    cxDQTx = makeCheck("cxDQTx", "DCS Special");
    // The two shown check boxes sit in column 1 below the lists, with no label of their own.
    const int checkRow = grid->rowCount();
    grid->addWidget(cxScan, checkRow, 1);
    grid->addWidget(cxDQTx, checkRow + 1, 1);
    // Kept with the channel but never shown.
    cxVoxEn = makeCheck("cxVoxEn", "Vox");
    cxComp = makeCheck("cxComp", "Compander");
    cxScrm = makeCheck("cxScrm", "Scrambler");
    // These three are hidden but still loaded, cleared and saved like the shown ones.
    for (QCheckBox* hidden : {cxVoxEn, cxComp, cxScrm})
        hidden->hide();
    lNone = AddHiddenText(this, "lNone", QStringLiteral("None"));
    // Name of an undo step: the control's label and the channel.
    clChange = AddHiddenText(this, "clChange", QStringLiteral("%1 of channel %2"));
    layout->addWidget(page);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName("btnClose");
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseChild(this); });
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
}

TfInfoEdit::~TfInfoEdit() {
    // Edits that lose the focus while the window goes must not reach a window that is half gone.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void TfInfoEdit::FormShow() {
    // Loading mutes every handler while the lists are filled. ApplyLanguage runs first, so item 0
    // of the tone and call lists holds the none text that lNone and callNone_ are read from before
    // those lists are filled again with it.
    Loading = true;
    ApplyLanguage(state_, this, false);
    FillChannelList();
    lNone->setText(cxRxDcts->itemText(0));
    callNone_ = cxCall1->itemText(0);
    MoveToOpeningPlace(this);
    FillCallLists();
    FillToneLists();
    Loading = false;
    // ready_ is only set here, so LoadChannel does nothing before this first showing.
    ready_ = true;
    LoadChannel();
}

void TfInfoEdit::FillChannelList() {
    cxIndex->clear();
    for (int ch = 1; ch <= state_.all.ChannelCount; ++ch)
        cxIndex->addItem(QString::number(ch));
}

void TfInfoEdit::FillCallLists() {
    for (QComboBox* list : {cxCall1, cxCall2}) {
        list->clear();
        list->addItem(callNone_);
        // Item 0 is the none text, followed by each autodial memory in use by its number;
        // LoadChannel finds a memory by that text.
        for (int m : AutodialInUse(state_.all))
            list->addItem(QString::number(m));
    }
}

void TfInfoEdit::FillToneLists() {
    const auto items = FillToneList(S(lNone->text()));
    for (QComboBox* list : {cxRxDcts, cxTxDcts}) {
        list->clear();
        for (const auto& item : items)
            list->addItem(Q(item));
    }
}

void TfInfoEdit::LoadChannel() {
    // Before its first showing the window has nothing to show; that showing loads it.
    if (!ready_) return;
    // The earlier Loading value is put back at the end, so a call made while Loading is already
    // set does not clear it too soon.
    const bool wasLoading = Loading;
    Loading = true;
    TALL& all = state_.all;
    const int n = all.CurrentChannel;
    // A channel outside 1..count deselects the list; Loading keeps cxIndexPropertiesChange from
    // reacting.
    cxIndex->setCurrentIndex(n >= 1 && n <= cxIndex->count() ? n - 1 : -1);
    // Memories changed in the DTMF window show up here at the next loading.
    FillCallLists();
    TChannel c;
    // A channel that does not decode has its fields cleared and disabled, but the receive
    // frequency stays enabled so a frequency can be typed there.
    if (DecodeChannel(all, n, c)) {
        EnableControls(true);
        cxRx_Freq->setText(Q(FormatFixed(c.RxFreq, kFreqDecimals)));
        // A transmit frequency of -1 shows as an empty field.
        cxTx_Freq->setText(c.TxFreq == -1 ? QString() : Q(FormatFixed(c.TxFreq, kFreqDecimals)));
        std::vector<std::string> toneItems{S(lNone->text())};
        SetToneText(cxRxDcts, Q(ToneOrNone(toneItems, c.RxTone)));
        SetToneText(cxTxDcts, Q(ToneOrNone(toneItems, c.TxTone)));
        cxPwrv->setCurrentIndex(c.Power);
        cxBand->setCurrentIndex(c.Bandwidth);
        cxBclo->setCurrentIndex(c.BusyLock);
        cxAnis->setCurrentIndex(c.Ani);
        cxPtts->setCurrentIndex(c.PttId);
        cxTail->setCurrentIndex(c.TailElim);
        for (auto [list, memory] : {std::pair{cxCall1, c.Call1}, std::pair{cxCall2, c.Call2}}) {
            // Memory 0 shows item 0, and so does a memory that is no longer listed.
            const int index = memory == 0 ? 0 : list->findText(QString::number(memory));
            list->setCurrentIndex(index < 0 ? 0 : index);
        }
        // Stored 0 means checked; tick() in SaveChannel writes "0" for a checked box, so loading
        // and saving agree, e.g. Scan 0 shows as ticked.
        cxScan->setChecked(c.Scan == 0);
        cxDQTx->setChecked(c.DqtType == 0);
        cxComp->setChecked(c.Compander == 0);
        cxScrm->setChecked(c.Scrambler == 0);
        cxVoxEn->setChecked(c.Vox == 0);
    } else {
        cxRx_Freq->clear();
        EnableControls(false);
        ClearControls();
    }
    // With the flags cleared, the frequency handlers ignore a later editingFinished from focus
    // leaving without typing.
    cxRx_Freq->setModified(false);
    cxTx_Freq->setModified(false);
    Loading = wasLoading;
}

void TfInfoEdit::EnableControls(bool on) {
    // The receive frequency and the channel list are not in this list and stay enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{cxTx_Freq, cxRxDcts, cxTxDcts, cxPwrv, cxBand, cxBclo,
                                                      cxAnis, cxTail, cxPtts, cxCall1, cxCall2, cxScan,
                                                      cxDQTx, cxVoxEn, cxComp, cxScrm})
        w->setEnabled(on);
}

// The defaults of an empty channel: no tones, no calls, second item of power, spacing, busy lock,
// signaling and tail, scan ticked.
void TfInfoEdit::ClearControls() {
    cxRx_Freq->clear();
    cxTx_Freq->clear();
    cxRxDcts->setCurrentIndex(0);
    cxTxDcts->setCurrentIndex(0);
    cxPwrv->setCurrentIndex(1);
    cxBand->setCurrentIndex(1);
    cxBclo->setCurrentIndex(1);
    cxAnis->setCurrentIndex(1);
    cxPtts->setCurrentIndex(0);
    cxCall1->setCurrentIndex(0);
    cxCall2->setCurrentIndex(0);
    cxTail->setCurrentIndex(1);
    cxScan->setChecked(true);
    cxComp->setChecked(false);
    cxScrm->setChecked(false);
    cxVoxEn->setChecked(false);
}

// Gives an empty string for none, the upper-cased text of a complete tone (e.g. "d023n" gives
// "D023N"), and nullopt for an unfinished or unreadable tone such as "D02".
std::optional<std::string> TfInfoEdit::ToneTextToStore(const QComboBox* list, bool typing) const {
    const QString text = list->currentText().trimmed();
    if (text == list->itemText(0)) return std::string();
    // An empty text while typing is the start of a new tone, not yet "none".
    if (text.isEmpty()) return typing ? std::nullopt : std::optional<std::string>(std::string());
    const std::string t = S(text);
    if (IsCompleteTone(t)) return UpperAscii(t);
    return std::nullopt;
}

void TfInfoEdit::SaveChannel(const QWidget* control) {
    // Filling controls while Loading is set must never write to the image.
    if (Loading) return;
    TALL& all = state_.all;
    const int n = all.CurrentChannel;
    const std::string rx = S(cxRx_Freq->text().trimmed());
    // Each field is written on its own, so one unreadable text never keeps the others from the image.
    auto write = [&all, n](int code, const std::string& text) {
        try {
            SetChannelField(all, n, code, text);
        } catch (const ConversionError&) {
        }
    };
    if (rx.empty()) {
        // Deleting the channel: the whole record and its map bits go back to the erased state.
        write(kFieldRxFreq, "");
    } else {
        // The item index becomes the stored text; "High" in the power list is index 1 and is
        // written as "1".
        auto index = [](const QComboBox* list) { return std::to_string(list->currentIndex()); };
        auto tick = [](const QCheckBox* box) { return std::string(box->isChecked() ? "0" : "1"); };
        // Item 0 writes "0"; any other item writes its memory number as shown.
        auto call = [](const QComboBox* list) {
            return list->currentIndex() > 0 ? S(list->currentText()) : std::string("0");
        };
        // A receive text that ParseDecimal rejects is not written, and the image keeps its
        // frequency.
        if (ParseDecimal(rx)) write(kFieldRxFreq, rx);
        const std::string tx = S(cxTx_Freq->text().trimmed());
        // An empty transmit text is written too and removes the transmit frequency.
        if (tx.empty() || ParseDecimal(tx)) write(kFieldTxFreq, tx);
        // An unfinished tone is skipped, so the channel keeps its stored tone.
        if (auto tone = ToneTextToStore(cxRxDcts, false)) write(kFieldRxTone, *tone);
        if (auto tone = ToneTextToStore(cxTxDcts, false)) write(kFieldTxTone, *tone);
        const std::pair<int, QComboBox*> lists[] = {{kFieldPower, cxPwrv},
                                                    {kFieldSpacing, cxBand},
                                                    {kFieldBusyLock, cxBclo},
                                                    {kFieldAni, cxAnis},
                                                    {kFieldPttId, cxPtts}};
        // A list with no selection (index -1) is skipped rather than written as "-1".
        for (auto [code, list] : lists)
            if (list->currentIndex() >= 0) write(code, index(list));
        write(kFieldCall1, call(cxCall1));
        write(kFieldCall2, call(cxCall2));
        if (cxTail->currentIndex() >= 0) write(kFieldTailElim, index(cxTail));
        write(kFieldScan, tick(cxScan));
        write(kFieldVox, tick(cxVoxEn));
        write(kFieldDqtType, tick(cxDQTx));
        write(kFieldCompander, tick(cxComp));
        write(kFieldScrambler, tick(cxScrm));
    }
    all.Modified = 1;
    // The main window redraws the current channel's row, e.g. in the channel grid.
    main_.RefreshChildren(Refresh::CurrentChannelRow);
    // One undo step per control and channel: a tone typed key by key is one change.
    main_.RecordChange(clChange->text().arg(ControlLabel(control)).arg(n),
                       objectName() + '/' + control->objectName() + '/' + QString::number(n));
}

void TfInfoEdit::ShowFreqMessage(const std::string& text) {
    // Shown with the Caution caption and only an OK button, parented to the main window.
    ShowMessageBox(state_, Q(state_.lang.Caution), Q(text), kMsgOk, main_.mainWindow());
}

void TfInfoEdit::RestoreFrequency(QLineEdit* edit, bool receive) {
    const bool wasLoading = Loading;
    Loading = true;
    TChannel c;
    // Reads the stored value again so the field shows what the image holds and drops what was
    // typed.
    DecodeChannel(state_.all, state_.all.CurrentChannel, c);
    const double mhz = receive ? c.RxFreq : c.TxFreq;
    edit->setText(mhz == -1 ? QString() : Q(FormatFixed(mhz, kFreqDecimals)));
    edit->setModified(false);
    Loading = wasLoading;
}

void TfInfoEdit::eReceivePropertiesEditValueChanged() {
    // editingFinished also fires when the focus leaves, so only an edited text is handled, and the
    // flag is cleared before anything else.
    if (Loading || !cxRx_Freq->isModified()) return;
    cxRx_Freq->setModified(false);
    const std::string text = std::string(Trim(S(cxRx_Freq->text())));
    // An empty receive frequency deletes the channel, after which the fields are cleared and
    // disabled without saving again.
    if (text.empty()) {
        SaveChannel(cxRx_Freq);
        Loading = true;
        ClearControls();
        EnableControls(false);
        Loading = false;
        return;
    }
    // A text that is not a decimal number gets the ErrRange message and the stored frequency back.
    if (!ParseDecimal(text)) {
        ShowFreqMessage(state_.lang.ErrRange);
        RestoreFrequency(cxRx_Freq, true);
        return;
    }
    double x = 0;
    // ParseFreq sets x. A frequency above 0 is stored even when the OutRange message was shown; x
    // at or below 0 means nothing can be stored.
    const FreqCheck check = ParseFreq(state_.all, text, x);
    if (check == FreqCheck::NotUsable) ShowFreqMessage(state_.lang.ErrRange);
    if (check == FreqCheck::OutOfBand) ShowFreqMessage(state_.lang.OutRange);
    if (x <= 0) {
        // No frequency to store: the channel stays as it was.
        RestoreFrequency(cxRx_Freq, true);
        return;
    }
    // The value is rounded to the image's step and shown with five decimals, and the other fields
    // are enabled because the channel now has a frequency.
    const QString rounded = Q(FormatFixed(RoundToStep(state_.all, x), kFreqDecimals));
    Loading = true;
    cxRx_Freq->setText(rounded);
    EnableControls(true);
    Loading = false;
    // An empty transmit field takes the same rounded value, so typing "145.5" into a new channel
    // fills both fields before saving; txRewriting_ marks this write for
    // eSendPropertiesEditValueChanged.
    if (cxTx_Freq->text().trimmed().isEmpty()) {
        txRewriting_ = true;
        cxTx_Freq->setText(rounded);
        txRewriting_ = false;
    }
    SaveChannel(cxRx_Freq);
}

void TfInfoEdit::eSendPropertiesEditValueChanged() {
    if (Loading || txRewriting_ || !cxTx_Freq->isModified()) return;
    cxTx_Freq->setModified(false);
    const std::string text = std::string(Trim(S(cxTx_Freq->text())));
    // Loading stays set while messages show and the field is rewritten, and is cleared before
    // RestoreFrequency, which puts back the Loading it found.
    Loading = true;
    if (!text.empty()) {
        double x = 0;
        const FreqCheck check = ParseFreq(state_.all, text, x);
        if (check == FreqCheck::NotUsable) ShowFreqMessage(state_.lang.ErrRange);
        if (check == FreqCheck::OutOfBand) ShowFreqMessage(state_.lang.OutRange);
        if (x <= 0) {
            Loading = false;
            RestoreFrequency(cxTx_Freq, false);
            return;
        }
        txRewriting_ = true;
        cxTx_Freq->setText(Q(FormatFixed(RoundToStep(state_.all, x), kFreqDecimals)));
        txRewriting_ = false;
        // The transmit tone can only be set while there is a transmit frequency.
        cxTxDcts->setEnabled(true);
    } else {
        // No transmit frequency: no transmit tone either.
        cxTxDcts->setCurrentIndex(0);
        cxTxDcts->setEnabled(false);
    }
    Loading = false;
    SaveChannel(cxTx_Freq);
}

void TfInfoEdit::cxIndexPropertiesChange() {
    if (Loading || cxIndex->currentIndex() < 0) return;
    // Item i is channel i + 1; the tree follows the new channel, then its fields are loaded.
    state_.all.CurrentChannel = cxIndex->currentIndex() + 1;
    main_.SyncChannelSelection(ChannelFollow::TreeOnly);
    LoadChannel();
}

void TfInfoEdit::cxToneChanged(const QComboBox* list) {
    // Stores only a complete tone or none: typing "D023N" key by key saves at the last key only,
    // and the undo key keeps a tone typed that way to one change.
    if (Loading || !ToneTextToStore(list, true)) return;
    SaveChannel(list);
}

void TfInfoEdit::cxToneEditDone(QComboBox* list) {
    // A text that is already storable was saved while typing, so only an unfinished or unreadable
    // one is handled here.
    if (Loading || ToneTextToStore(list, true)) return;
    // An unfinished or unreadable tone becomes the tone the channel grid would make of it; an
    // empty text is no tone.
    const std::string normalised = NormaliseToneText(S(list->currentText().trimmed()));
    Loading = true;
    if (normalised.empty())
        list->setCurrentIndex(0);
    else
        SetToneText(list, Q(normalised));
    Loading = false;
    SaveChannel(list);
}

bool TfInfoEdit::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == cxRx_Freq || watched == cxTx_Freq) && event->type() == QEvent::KeyPress) {
        // Frequencies take digits and one decimal separator; "," enters ".".
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only a single printable character is judged; keys such as Backspace and the arrows go on
        // to the base filter.
        if (text.size() == 1 && text[0].isPrint()) {
            const QChar c = text[0];
            if (c == ',') {
                // The comma is sent again to the field as a period key and the comma itself is
                // swallowed.
                QKeyEvent separator(QEvent::KeyPress, Qt::Key_Period, key->modifiers(), QStringLiteral("."));
                QCoreApplication::sendEvent(watched, &separator);
                return true;
            }
            // Returning true drops the key: digits and "." pass, every other printable character
            // is dropped.
            return c != '.' && (c < '0' || c > '9');
        }
    }
    return TfChildWindow::eventFilter(watched, event);
}

} // namespace kv::gui
