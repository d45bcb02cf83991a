/*
 * Builds named controls for the editors, places and closes editor windows whether they sit in an
 * MDI frame or stand alone, filters digit texts, and implements TfFieldEditor. AddField pairs each
 * setting field with a list or check box and wires its change signal to ComborPropertiesChange,
 * which unless Loading calls StoreSettings, which writes every bound field and sets Modified; the
 * change is then recorded. FormShow raises Loading, applies the language, calls PrepareLists and
 * LoadSettings, then lowers Loading and sets ready_, which ReloadFromImage needs before it
 * reloads.
 */
#include "editors/editor_common.h"

#include "common/messagebox.h"
#include "state/tall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

#include <cstring>

namespace kv::gui {

namespace {
// Opening position of an editor, relative to its parent.
constexpr int kOpeningLeft = 20;
constexpr int kOpeningTop = 20;
} // namespace

// Items of the default ItemTexts::All are left to the language file as they are; the list starts
// with no item selected, so it stays blank until LoadFields.
QComboBox* MakeList(QWidget* parent, const QString& name, const std::vector<std::string>& items,
                    ItemTexts which) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    for (const auto& item : items)
        list->addItem(Q(item));
    if (which != ItemTexts::All) SetItemTexts(list, which);
    list->setCurrentIndex(-1);
    return list;
}

QCheckBox* MakeCheck(QWidget* parent, const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The previous blocking state is restored, not cleared, so a caller that already blocks signals
// keeps blocking; index 5 in a three-item list selects nothing.
void SelectQuietly(QComboBox* list, int index) {
    const bool blocked = list->blockSignals(true);
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    list->blockSignals(blocked);
}

// Inside an MDI area the frame is moved, since the editor sits at a fixed place within its frame;
// an embedded widget that is not a window is left where it is.
void MoveToOpeningPlace(QWidget* window) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame->move(kOpeningLeft, kOpeningTop);
        return;
    }
    if (!window->isWindow()) return;
    window->move(kOpeningLeft, kOpeningTop);
}

void CloseChild(QWidget* window) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame->close();
        return;
    }
    window->close();
}

DigitValidator::DigitValidator(QString alphabet, int maxLength, QObject* parent)
    : QValidator(parent), alphabet_(std::move(alphabet)), maxLength_(maxLength) {}

// Input is upper-cased in place, so a typed "a" becomes "A" and passes an alphabet of capitals.
// Any character outside the alphabet or a text longer than maxLength_ is Invalid, so the edit
// rejects the keystroke; empty text is Acceptable.
QValidator::State DigitValidator::validate(QString& input, int& pos) const {
    (void)pos;
    input = input.toUpper();
    if (input.size() > maxLength_) return Invalid;
    for (QChar c : input)
        if (!alphabet_.contains(c)) return Invalid;
    return Acceptable;
}

TfFieldEditor::TfFieldEditor(AppState& state, MainServices& main, QWidget* parent, const QString& objectName,
                             const QString& caption)
    : TfChildWindow(state, main, parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
}

// Loading stays up through translation and loading, so the change signals fired by filling and
// selecting store nothing back into the image.
void TfFieldEditor::FormShow() {
    MoveToOpeningPlace(this);
    Loading = true;
    ApplyLanguage(state_, this, false);
    PrepareLists();
    LoadSettings();
    Loading = false;
    ready_ = true;
}

void TfFieldEditor::ReloadFromImage() {
    // Before its first showing the window has nothing to show; that showing loads it.
    if (!ready_) return;
    Loading = true;
    LoadSettings();
    Loading = false;
}

void TfFieldEditor::LoadSettings() {
    LoadFields();
}

// Every bound field is written, not only the one that changed.
void TfFieldEditor::StoreSettings() {
    StoreFields();
    state_.all.Modified = 1;
}

void TfFieldEditor::ComborPropertiesChange() {
    if (Loading) return;
    StoreSettings();
}

// Check boxes sit in column 1 with no label; lists get a label named "cl" plus the control name
// without its first two characters, e.g. "cxRate" gives "clRate". The returned reference lives in
// a vector and holds only until the next AddField.
BoundField& TfFieldEditor::AddField(QGridLayout* grid, const SettingField& field) {
    BoundField bound;
    bound.field = &field;
    const int row = grid->rowCount();
    const QString name = field.control;
    if (field.kind == FieldKind::Check) {
        bound.check = MakeCheck(this, name, field.label);
        grid->addWidget(bound.check, row, 1);
        connect(bound.check, &QCheckBox::toggled, this, [this, check = bound.check] {
            ComborPropertiesChange();
            RecordChange(check);
        });
        // Hidden fields stay bound, so they are still loaded and stored.
        bound.check->setVisible(!field.hidden);
    } else {
        bound.label = MakeLabel(this, "cl" + name.mid(2), field.label);
        bound.list = MakeList(this, name, field.items);
        grid->addWidget(bound.label, row, 0);
        grid->addWidget(bound.list, row, 1);
        connect(bound.list, &QComboBox::currentIndexChanged, this, [this, list = bound.list] {
            ComborPropertiesChange();
            RecordChange(list);
        });
        bound.label->setVisible(!field.hidden);
        bound.list->setVisible(!field.hidden);
    }
    fields_.push_back(bound);
    return fields_.back();
}

void TfFieldEditor::AddFields(QGridLayout* grid, const char* windowClass) {
    for (const SettingField* f : FieldsOf(windowClass))
        AddField(grid, *f);
}

// Returns the first list bound to that control, or null when there is none or the control is a
// check box.
QComboBox* TfFieldEditor::List(const char* control) const {
    for (const auto& b : fields_)
        if (b.list && std::strcmp(b.field->control, control) == 0) return b.list;
    return nullptr;
}

QCheckBox* TfFieldEditor::Check(const char* control) const {
    for (const auto& b : fields_)
        if (b.check && std::strcmp(b.field->control, control) == 0) return b.check;
    return nullptr;
}

QPushButton* TfFieldEditor::MakeCloseButton() {
    auto* button = new QPushButton(QStringLiteral("&Close"), this);
    button->setObjectName("btnCancel");
    connect(button, &QPushButton::clicked, this, [this] { CloseChild(this); });
    return button;
}

// A field without a value shows an unchecked box or an empty list; an index beyond the items, e.g.
// 7 in a five-item list, also leaves the list empty.
void TfFieldEditor::LoadFields() {
    for (const auto& b : fields_) {
        auto index = FieldItemIndex(state_.all, *b.field);
        if (b.check) {
            b.check->setChecked(index.value_or(0) != 0);
        } else {
            b.list->setCurrentIndex(index && *index < b.list->count() ? *index : -1);
        }
    }
}

void TfFieldEditor::StoreFields() {
    for (const auto& b : fields_) {
        const int shown = b.check ? (b.check->isChecked() ? 1 : 0) : b.list->currentIndex();
        // A field that already holds what its control shows is left as it is: this keeps the
        // bits of a value the control cannot show apart (voice prompts off with the Chinese bit
        // set still show "Off").
        if (FieldItemIndex(state_.all, *b.field) == shown) continue;
        StoreFieldItem(state_.all, *b.field, shown);
    }
}

} // namespace kv::gui
