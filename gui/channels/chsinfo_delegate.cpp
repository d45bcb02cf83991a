#include "channels/chsinfo_delegate.h"

#include "channels/chsinfo_model.h"

#include "codec/channel.h"
#include "codec/channel_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace kv::gui {

namespace {

constexpr int kFreqMaxLength = 9;
constexpr int kToneMaxLength = 5;
// Dynamic properties of an editor: the user typed into it / picked an item from its list.
constexpr const char* kEdited = "kvEdited";
constexpr const char* kPicked = "kvPicked";
constexpr const char* kReturn = "kvReturn";

bool IsFreq(int id) {
    return id == kFieldRxFreq || id == kFieldTxFreq;
}
bool IsTone(int id) {
    return id == kFieldRxTone || id == kFieldTxTone;
}

} // namespace

bool GridKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Return ends the edit through the view, which stores the cell; the list need not end it too
    // when it takes the typed text for one of its items.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) watched->setProperty(kReturn, true);
    // Short cuts (copy, paste, undo, select all) and keys that type nothing pass unfiltered.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key->text();
    if (text.size() != 1) return false;
    const auto typed = static_cast<char32_t>(text.at(0).unicode());
    const auto entered = FilterGridKey(id_, typed);
    if (!entered) return true;
    if (*entered == typed) return false;
    // The decimal separator typed as ",": deliver a "." in its place.
    QKeyEvent period(QEvent::KeyPress, Qt::Key_Period, key->modifiers(), QString(QChar(char16_t(*entered))),
                     key->isAutoRepeat());
    QCoreApplication::sendEvent(watched, &period);
    return true;
}

void ChsInfoView::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool typing = !text.isEmpty() && text.at(0).isPrint() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typing || state() == EditingState) return QTableView::keyPressEvent(event);
    event->accept();
    const QModelIndex cell = currentIndex();
    if (!cell.isValid() || !(model()->flags(cell) & Qt::ItemIsEditable)) return;
    if (edit(cell, AnyKeyPressed, event)) return;
    // A click on the selected cell opens its editor a moment later; a key typed before that opens
    // it at once and is its first character.
    if (!edit(cell, DoubleClicked, nullptr)) return;
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !viewport()->isAncestorOf(editor)) return;
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
    if (auto* box = qobject_cast<QComboBox*>(editor); box && box->lineEdit()) box->lineEdit()->selectAll();
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat());
    QCoreApplication::sendEvent(editor, &copy);
}

ChsInfoDelegate::ChsInfoDelegate(ChsInfoModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QWidget* ChsInfoDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const int id = model_.ColumnId(index.column());
    if (IsFreq(id)) {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setMaxLength(kFreqMaxLength);
        edit->setAlignment(Qt::AlignCenter);
        edit->installEventFilter(new GridKeyFilter(id, edit));
        connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setProperty(kEdited, true); });
        return edit;
    }
    if (id < kFieldRxTone || id > kFieldApro) return QStyledItemDelegate::createEditor(parent, option, index);

    auto* box = new QComboBox(parent);
    box->setObjectName(IsTone(id) ? "cxDQTvEditor" : "cxListEditor");
    box->setMaxVisibleItems(16);
    if (IsTone(id)) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        box->addItems(model_.ToneItems());
        box->lineEdit()->setMaxLength(kToneMaxLength);
        connect(box->lineEdit(), &QLineEdit::textEdited, box, [box] { box->setProperty(kEdited, true); });
    } else if (id == kFieldCall1 || id == kFieldCall2) {
        box->addItems(model_.CallItems());
    } else {
        const int col = model_.ColumnOf(id);
        if (col >= 0) box->addItems(model_.Columns()[static_cast<std::size_t>(col)].items);
    }
    // An editable list keeps the focus and hands typed keys to its text field: the filter sits on the list.
    box->installEventFilter(new GridKeyFilter(id, box));
    // Picking an item from the list stores it at once.
    auto* self = const_cast<ChsInfoDelegate*>(this);
    connect(box, &QComboBox::activated, box, [self, box](int item) {
        if (item < 0) return;
        box->setProperty(kPicked, true);
        if (box->property(kReturn).toBool()) return;
        emit self->commitData(box);
        emit self->closeEditor(box);
    });
    return box;
}

void ChsInfoDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const int id = model_.ColumnId(index.column());
    const QString text = index.data(Qt::DisplayRole).toString();
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // Re-reading the cell while the user types would throw the typing away.
        if (!edit->property(kEdited).toBool()) edit->setText(text);
        return;
    }
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box) return QStyledItemDelegate::setEditorData(editor, index);
    if (box->property(kEdited).toBool()) return;
    if (IsTone(id)) {
        const int item = box->findText(text);
        if (item >= 0)
            box->setCurrentIndex(item);
        else
            box->setEditText(text);
        // Typing into the cell replaces what it showed.
        box->lineEdit()->selectAll();
        return;
    }
    if (id == kFieldCall1 || id == kFieldCall2) {
        box->setCurrentIndex(std::max(0, box->findText(text)));
        return;
    }
    box->setCurrentIndex(index.data(ChsInfoModel::HiddenRole).toInt());
}

void ChsInfoDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    const int id = model_.ColumnId(index.column());
    // Each flag is used up by the store it causes.
    auto take = [editor](const char* flag) {
        bool set = editor->property(flag).toBool();
        editor->setProperty(flag, false);
        return set;
    };
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (take(kEdited)) model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box) return QStyledItemDelegate::setModelData(editor, model, index);
    if (IsTone(id)) {
        const bool edited = take(kEdited);
        const bool picked = take(kPicked);
        if (edited || picked) model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    take(kPicked);
    const int item = box->currentIndex();
    if (item < 0) return;
    // Only a change of the item is stored.
    const bool call = id == kFieldCall1 || id == kFieldCall2;
    const bool same = call ? box->itemText(item) == index.data(Qt::DisplayRole).toString()
                           : item == index.data(ChsInfoModel::HiddenRole).toInt();
    if (same) return;
    model->setData(index, item, Qt::EditRole);
}

} // namespace kv::gui
