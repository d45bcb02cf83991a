/*
 * Edits the radio's factory records (sales area, user password, serial number, factory time and
 * embedded message) behind a super password check, and reads or writes them over the port. Read
 * and Write both go through StartFactoryExchange, which checks the password, gathers the window's
 * fields into FactoryRecords_ for a write, and runs a FactoryEngine on the link. The link's
 * finished signal returns to OnFinished, which takes the engine back and, only on success, adopts
 * its records, stores them in the image and shows them when reading. A non-null engine_ marks a
 * running exchange: the controls are disabled and a second start is ignored. Closing cancels a
 * running exchange and, when factory data is included, stores the window's fields before the port
 * is closed.
 */
#include "service/factoryfrm.h"

#include "codec/numtext.h"
#include "common/messagebox.h"
#include "exchange/radiolink.h"
#include "protocol/factory_engine.h"
#include "protocol/frames.h"
#include "state/tall.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kv::gui {

namespace {

// Used both to show the date field and to write and parse the record's factoryTime text, so a
// stored stamp parses back in ShowFields.
constexpr const char* kStampFormat = "yyyy-MM-dd HH:mm:ss";

// Record texts hold one byte per character.
std::string Bytes(const QString& text) {
    // One byte per character, so the field limits in characters match the record sizes in bytes.
    return text.toLatin1().toStdString();
}
QString Text(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

TfFactoryFrm::TfFactoryFrm(AppState& state, std::unique_ptr<io::EngineLink> link, QWidget* parent)
    : QDialog(parent), state_(state), link_(std::move(link)) {
    setObjectName("fFactoryFrm");
    setWindowTitle("Factory Setting");
    setModal(true);
    BuildLayout();
    // Each exchange the link reports ends in OnFinished; the signal's third argument is not used
    // here.
    connect(link_.get(), &io::EngineLink::finished, this,
            [this](protocol::Outcome outcome, const QString& key, bool) { OnFinished(outcome, key); });
    FormShow();
}

TfFactoryFrm::~TfFactoryFrm() = default;

// Labels go in column 0 and editors in column 1 of one grid, rows 0 to 7.
void TfFactoryFrm::BuildLayout() {
    auto* outer = new QVBoxLayout(this);
    cxInfo_ = new QGroupBox(this);
    cxInfo_->setObjectName("cxInfo");
    auto* grid = new QGridLayout(cxInfo_);
    auto label = [&](const char* name, const char* text, int row) {
        auto* l = new QLabel(text, cxInfo_);
        l->setObjectName(name);
        grid->addWidget(l, row, 0);
        return l;
    };
    auto edit = [&](const char* name, int maxLength, int row) {
        auto* e = new QLineEdit(cxInfo_);
        e->setObjectName(name);
        e->setMaxLength(maxLength);
        grid->addWidget(e, row, 1);
        return e;
    };
    // The label is kept because its text starts the super password error message.
    clFac00_ = label("clFac00", "Super PassWord", 0);
    cxSysPwd_ = edit("cxSysPwd", 10, 0);
    cxSysPwd_->setEchoMode(QLineEdit::Password);
    label("clFac01", "Sales area", 1);
    cxArea_ = edit("cxArea", kFactoryRecordSize, 1);
    label("clFac02", "User PassWord", 2);
    cxUserPwd_ = edit("cxUserPwd", kUserPasswordLength, 2);
    // Only digits can be kept in the radio's password record.
    cxUserPwd_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), cxUserPwd_));
    label("clFac03", "Serial Number", 3);
    cxSerial_ = edit("cxSerial", kFactoryRecordSize, 3);
    label("clFac04", "Factory time", 4);
    auto* timeRow = new QHBoxLayout;
    cxFacTime_ = new QDateTimeEdit(cxInfo_);
    cxFacTime_->setObjectName("cxFacTime");
    cxFacTime_->setDisplayFormat(kStampFormat);
    // The minimum stands for "no date" and shows as an empty field.
    cxFacTime_->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    cxFacTime_->setSpecialValueText(" ");
    auto* now = new QPushButton("Now", cxInfo_);
    now->setObjectName("cxFacTimeNow");
    connect(now, &QPushButton::clicked, this,
            [this] { cxFacTime_->setDateTime(QDateTime::currentDateTime()); });
    timeRow->addWidget(cxFacTime_, 1);
    timeRow->addWidget(now);
    grid->addLayout(timeRow, 4, 1);
    label("clFac05", "Embedded Message", 5);
    cxEMsg_ = new QPlainTextEdit(cxInfo_);
    cxEMsg_->setObjectName("cxEMsg");
    cxEMsg_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxEMsg_->setFixedHeight(60);
    connect(cxEMsg_, &QPlainTextEdit::textChanged, this, &TfFactoryFrm::LimitMessage);
    grid->addWidget(cxEMsg_, 5, 1);
    // Its label greys out when a double click on the timer field flips mcuTimerTag_.
    clFac06_ = label("clFac06", "MCU Timer", 6);
    cxMCUTimer_ = edit("cxMCUTimer", 64, 6);
    cxMCUTimer_->setReadOnly(true);
    cxMCUTimer_->setBackgroundRole(QPalette::Button);
    cxMCUTimer_->setAutoFillBackground(true);
    // The filter takes the field's double clicks; see eventFilter.
    cxMCUTimer_->installEventFilter(this);
    cxPromEs_ = new QCheckBox("When write frequency to write data", cxInfo_);
    cxPromEs_->setObjectName("cxPromEs");
    connect(cxPromEs_, &QCheckBox::toggled, this, &TfFactoryFrm::cxPromEsChange);
    grid->addWidget(cxPromEs_, 7, 0, 1, 2);
    outer->addWidget(cxInfo_);

    // Carries the translatable second half of the super password message; never shown.
    clErrs_ = AddHiddenText(this, "clErrs", "Error!");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    cxWrite_ = button("cxWrite", "&Write");
    cxRead_ = button("cxRead", "&Read");
    cxClose_ = button("cxClose", "&Cancel");
    connect(cxWrite_, &QPushButton::clicked, this, &TfFactoryFrm::cxWriteClick);
    connect(cxRead_, &QPushButton::clicked, this, &TfFactoryFrm::cxReadClick);
    connect(cxClose_, &QPushButton::clicked, this, &QDialog::reject);
    outer->addLayout(buttons);
}

// Sets the factory time to now before any records are shown, so a window without factory data
// offers the current time.
void TfFactoryFrm::FormShow() {
    ApplyLanguage(state_, this, false);
    cxFacTime_->setDateTime(QDateTime::currentDateTime());
    ErrorShown = false;
    // Once accepted in this run of the program, the super password is filled in (it stays masked).
    if (state_.all.SuperPasswordOk) {
        cxSysPwd_->setText(Q(state_.all.UniversalPassword.empty() ? state_.all.SuperPassword
                                                                  : state_.all.UniversalPassword));
    }
    if (state_.all.FactoryIncluded) {
        // The guard keeps the programmatic tick from running the password check in cxPromEsChange.
        promEsLoading_ = true;
        cxPromEs_->setChecked(true);
        promEsLoading_ = false;
        // Reading mode makes StoreRecords show the image's records in the fields.
        ReadingMode = true;
        FactoryRecords_ = RecordsOfImage(state_.all);
        StoreRecords();
    }
}

// Cuts the message to kMessageLength characters after any edit or paste, keeping the first ones.
void TfFactoryFrm::LimitMessage() {
    const QString text = cxEMsg_->toPlainText();
    if (text.size() <= kMessageLength) return;
    // setPlainText would fire textChanged again and re-enter this method; the blocker stops that.
    const QSignalBlocker block(cxEMsg_);
    cxEMsg_->setPlainText(text.left(kMessageLength));
    // setPlainText leaves the cursor at the start, so it is moved back to the end for further
    // typing.
    QTextCursor cursor = cxEMsg_->textCursor();
    cursor.movePosition(QTextCursor::End);
    cxEMsg_->setTextCursor(cursor);
}

// Clearing SuperPasswordOk stops the next FormShow from filling in the password; ErrorShown keeps
// OnFinished from showing a second message.
void TfFactoryFrm::SuperPasswordError() {
    state_.all.SuperPasswordOk = 0;
    ErrorShown = true;
    ShowMessageBox(state_, Q(state_.lang.Confirmation), clFac00_->text() + clErrs_->text(), kMsgOk, this);
    cxSysPwd_->setFocus();
}

// Cancel stays enabled so a running exchange can still be stopped through done.
void TfFactoryFrm::EnableControls(bool on) {
    cxWrite_->setEnabled(on);
    cxRead_->setEnabled(on);
    cxInfo_->setEnabled(on);
}

FactoryFields TfFactoryFrm::FieldsOfWindow() const {
    FactoryFields f;
    f.salesArea = Bytes(cxArea_->text());
    f.userPassword = Bytes(cxUserPwd_->text());
    f.serial = Bytes(cxSerial_->text());
    // A field without a date stands for today.
    const QDateTime stamp = cxFacTime_->dateTime() == cxFacTime_->minimumDateTime()
                                ? QDateTime::currentDateTime()
                                : cxFacTime_->dateTime();
    f.factoryTime = S(stamp.toString(kStampFormat));
    // Cut again in case the text came in without passing LimitMessage.
    f.message = Bytes(cxEMsg_->toPlainText().left(kMessageLength));
    return f;
}

void TfFactoryFrm::ShowFields(const FactoryFields& f) {
    cxArea_->setText(Text(f.salesArea));
    cxUserPwd_->setText(Text(f.userPassword));
    cxSerial_->setText(Text(f.serial));
    const QDateTime stamp = QDateTime::fromString(Q(f.factoryTime), kStampFormat);
    // A record without a date shows no date: the field is cleared to its minimum.
    if (stamp.isValid())
        cxFacTime_->setDateTime(stamp);
    else
        cxFacTime_->setDateTime(cxFacTime_->minimumDateTime());
    cxEMsg_->setPlainText(Text(f.message));
    // Shows the last MCU time a finished exchange returned, or the empty text when there is none
    // yet.
    cxMCUTimer_->setText(McuTimeText);
}

// The image always receives the records; the fields are refreshed only in reading mode, so after a
// write the typed values stay as they are.
void TfFactoryFrm::StoreRecords() {
    StoreFactoryRecords(state_.all, FactoryRecords_);
    if (ReadingMode) ShowFields(FieldsOfRecords(FactoryRecords_));
}

void TfFactoryFrm::StartFactoryExchange(bool reading) {
    // Only one exchange at a time: a click while the engine runs does nothing.
    if (engine_) return;
    ErrorShown = false;
    if (!SuperPasswordMatches(state_.all, S(cxSysPwd_->text()))) {
        SuperPasswordError();
        return;
    }
    state_.all.SuperPasswordOk = 1;
    ReadingMode = reading;
    if (!reading) {
        try {
            // When gathering throws, the user password message is shown and nothing is sent.
            GatherFactoryFields(FieldsOfWindow(), FactoryRecords_, protocol::SystemRandom());
        } catch (const std::exception&) {
            ShowConfirmation(state_, "PwdError", this);
            cxUserPwd_->setFocus();
            return;
        }
    }
    EnableControls(false);
    engine_ =
        std::make_unique<protocol::FactoryEngine>(state_.all, reading, mcuTimerTag_ == 0, FactoryRecords_);
    link_->run(Q(state_.all.PortName), *engine_);
}

void TfFactoryFrm::OnFinished(protocol::Outcome outcome, const QString& key) {
    // A finish that arrives after done has reset the engine is ignored.
    if (!engine_) return;
    // Moving the engine out lets a new exchange start and destroys this one when the method
    // returns.
    auto engine = std::move(engine_);
    if (outcome == protocol::Outcome::Success) {
        // Only a completed exchange changes the window's records and the image.
        FactoryRecords_ = engine->records();
        if (engine->mcuTime()) McuTimeText = Q(*engine->mcuTime());
        if (!key.isEmpty()) ShowConfirmation(state_, S(key), this);
        EnableControls(true);
        StoreRecords();
        return;
    }
    // Only a failure with a message key shows a message, and only once; any other outcome just
    // re-enables the controls.
    if (outcome == protocol::Outcome::Failed && !ErrorShown && !key.isEmpty()) {
        ErrorShown = true;
        ShowConfirmation(state_, S(key), this);
    }
    EnableControls(true);
}

// Unticking always drops the factory data from the image; ticking requires the super password.
void TfFactoryFrm::cxPromEsChange(bool ticked) {
    if (promEsLoading_) return;
    if (!ticked) {
        state_.all.FactoryIncluded = 0;
        return;
    }
    if (!SuperPasswordMatches(state_.all, S(cxSysPwd_->text()))) {
        {
            // Unticked without signals so this handler does not run again for its own change.
            const QSignalBlocker block(cxPromEs_);
            cxPromEs_->setChecked(false);
        }
        state_.all.FactoryIncluded = 0;
        SuperPasswordError();
        return;
    }
    state_.all.SuperPasswordOk = 1;
    state_.all.FactoryIncluded = 1;
}

void TfFactoryFrm::cxMCUTimerDblClick() {
    // Flips between 0 and 1; the label is enabled only while the tag is 0.
    mcuTimerTag_ = mcuTimerTag_ == 0 ? 1 : 0;
    clFac06_->setEnabled(mcuTimerTag_ == 0);
}

bool TfFactoryFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cxMCUTimer_ && event->type() == QEvent::MouseButtonDblClick) {
        cxMCUTimerDblClick();
        // Returning true consumes the double click so the read-only field does not handle it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Every way of closing ends here, including Cancel and Escape.
void TfFactoryFrm::done(int result) {
    if (engine_) {
        link_->cancel();
        // Reset after cancel so a late finished signal is ignored by OnFinished.
        engine_.reset();
    }
    if (state_.all.FactoryIncluded) {
        try {
            GatherFactoryFields(FieldsOfWindow(), FactoryRecords_, protocol::SystemRandom());
        } catch (const std::exception&) {
            // A user password that cannot be stored keeps the record as it was.
        }
        // Not in reading mode, so StoreRecords stores the gathered records without overwriting the
        // fields.
        ReadingMode = false;
        StoreRecords();
    }
    link_->closePort();
    QDialog::done(result);
}

void RunFactoryFrm(AppState& state, QWidget* parent) {
    // exec blocks until the window closes; the window and its link are destroyed on return.
    TfFactoryFrm window(state, MakeRadioLink(state), parent);
    window.exec();
}

} // namespace kv::gui
