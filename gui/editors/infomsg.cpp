/*
 * Fills a read-only window with the radio's model name and an information text built from the
 * state record and from text fields of the image. The text's headings come from hidden labels that
 * the language file translates, which is why FormShow applies the language before
 * ShowRadioInformation assembles the text. ShowImage rebuilds the same text when the image is put
 * back.
 */
#include "editors/infomsg.h"

#include "common/messagebox.h"

#include "state/image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::gui {

namespace {

// Opening position of the window, relative to its parent.
constexpr int kWindowLeft = 20;
constexpr int kWindowTop = 20;
constexpr int kSerialLength = 16;
constexpr int kSalesAreaLength = 16;
constexpr int kMessageLength = 64; // four pieces of 16 characters, joined in order

// A text field of the image: each byte but 0xFF is one character, wherever 0xFF bytes stand.
QString ImageText(const TALL& all, int offset, int length) {
    QString out;
    for (int i = 0; i < length; ++i) {
        const std::uint8_t b = all.Image[static_cast<std::size_t>(offset + i)];
        if (b != 0xFF) out += QChar::fromLatin1(static_cast<char>(b));
    }
    return out;
}

} // namespace

TfInfoMsg::TfInfoMsg(AppState& state, MainServices& main, QWidget* parent)
    : TfChildWindow(state, main, parent) {
    setObjectName("fInfoMsg");
    setWindowTitle("Radio Information");
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    // The read-only fields are painted with the button colour as their base.
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Base, palette().color(QPalette::Button));

    clInfo00 = new QLabel("Model Name", this);
    clInfo00->setObjectName("clInfo00");
    cxModelName = new QLineEdit(this);
    cxModelName->setObjectName("cxModelName");
    cxModelName->setReadOnly(true);
    cxModelName->setPalette(buttonFace);
    clInfo01 = new QLabel("Model Information", this);
    clInfo01->setObjectName("clInfo01");
    cxInfoMsg = new QPlainTextEdit(this);
    cxInfoMsg->setObjectName("cxInfoMsg");
    cxInfoMsg->setReadOnly(true);
    cxInfoMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxInfoMsg->setPalette(buttonFace);
    btnCancel = new QPushButton("&Close", this);
    btnCancel->setObjectName("btnCancel");

    // Never laid out; ShowRadioInformation reads their translated texts as headings.
    clInfo06 = AddHiddenText(this, "clInfo06", "Frequency");
    clInfo03 = AddHiddenText(this, "clInfo03", "Serial Number");
    clInfo02 = AddHiddenText(this, "clInfo02", "Sales area");
    clInfo05 = AddHiddenText(this, "clInfo05", "Embedded Message");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(clInfo00);
    layout->addWidget(cxModelName);
    layout->addWidget(clInfo01);
    layout->addWidget(cxInfoMsg, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    setFixedSize(360, 400);

    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

QString TfInfoMsg::modelName() const {
    return cxModelName->text();
}

QString TfInfoMsg::informationText() const {
    return cxInfoMsg->toPlainText();
}

// Translation comes first so the headings in the information text are translated.
void TfInfoMsg::FormShow() {
    ApplyLanguage(state_, this, false);
    ShowRadioInformation();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->move(kWindowLeft, kWindowTop);
    else if (isWindow())
        move(kWindowLeft, kWindowTop);
}

void TfInfoMsg::ShowRadioInformation() {
    const TALL& all = state_.all;
    cxModelName->setText(Q(all.ModelName));
    auto heading = [](const QLabel* label) { return "*" + label->text() + "*"; };
    // Each section is an asterisk-wrapped heading, a blank line, the value indented by one space
    // and another blank line; the message section comes last without a trailing blank line.
    QStringList lines;
    lines << heading(clInfo06) << ""
          << " " + Q(all.BandText) << "";
    lines << heading(clInfo03) << ""
          << " " + ImageText(all, kSerialOffset, kSerialLength) << "";
    // The sales area section appears only when ShowSalesArea is exactly 1.
    if (all.ShowSalesArea == 1)
        lines << heading(clInfo02) << ""
              << " " + ImageText(all, kSalesAreaOffset, kSalesAreaLength) << "";
    lines << heading(clInfo05) << ""
          << " " + ImageText(all, kMessageOffset, kMessageLength);
    cxInfoMsg->setPlainText(lines.join('\n'));
}

void TfInfoMsg::btnCancelClick() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

} // namespace kv::gui
