#include "dialogs/setport.h"

#include "common/messagebox.h"
#include "common/ports.h"
#include "dialogs/dialogutil.h"
#include "exchange/portchoice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::gui {

TfSetPort::TfSetPort(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    MakeFixedDialog(this, "fSetPort", "Communication Port");
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(14, 14, 14, 12);

    auto* cxPort = new QGroupBox("Port", this);
    cxPort->setObjectName("cxPort");
    auto* row = new QHBoxLayout(cxPort);
    auto* lbName = new QLabel("Port:", cxPort);
    lbName->setObjectName("lbName");
    cbCom_ = new QComboBox(cxPort);
    cbCom_->setObjectName("cbCom");
    SetItemTexts(cbCom_, ItemTexts::None);
    cbCom_->setEditable(true);
    cbCom_->setInsertPolicy(QComboBox::NoInsert);
    cbCom_->setMinimumWidth(240);
    row->addWidget(lbName);
    row->addWidget(cbCom_, 1);
    outer->addWidget(cxPort);

    auto [buttons, btnOk] = AddOkCancel(this);
    outer->addWidget(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });

    // The first language keeps the designed texts and font.
    if (state_.all.LanguageId > 0) ApplyLanguage(state_, this, false);
    cxPort->setTitle(windowTitle());
    // Existing ports (USB adapters first, each with what it reports of itself), then the simulated
    // radio; a stored name that is none of them (a typed device path) stays in front.
    entries_ = PortEntries(state_.lang);
    for (const PortEntry& entry : entries_)
        cbCom_->addItem(entry.text);
    const QString current = Q(state_.all.PortName);
    const int index = FindPortEntry(entries_, current);
    if (index >= 0) {
        cbCom_->setCurrentIndex(index);
    } else {
        if (!current.isEmpty()) cbCom_->insertItem(0, current);
        cbCom_->setCurrentText(current);
    }
}

void TfSetPort::btnOkClick() {
    // A name typed in is kept as it is (trimmed); an empty entry leaves the port unchanged.
    const QString name = NormalisePortName(PortNameFromText(entries_, cbCom_->currentText().trimmed()));
    // A typed path without a serial device behind it is kept only when the user says so; on No
    // the dialog stays open for another choice.
    if (!name.isEmpty() && !PortLooksUsable(entries_, name) &&
        ShowMessageBox(state_, Q(state_.lang.Confirmation),
                       Q(state_.lang.NoSuchPort) + QStringLiteral("\n\n") + io::PortDevicePath(name), kMsgYesNo,
                       this) != kResultYes)
        return;
    if (!name.isEmpty()) state_.all.PortName = S(name);
    accept();
}

} // namespace kv::gui
