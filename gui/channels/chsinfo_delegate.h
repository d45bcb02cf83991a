// In-cell editors of the channel grid, chosen by column: a text field for the frequencies, an
// editable list of tones for the tone columns and a fixed list for every other field.
#pragma once

#include <QObject>
#include <QStyledItemDelegate>
#include <QTableView>

namespace kv::gui {

class ChsInfoModel;

// Drops the characters a text cell does not take and enters "." for ",".
class GridKeyFilter : public QObject {
    Q_OBJECT
  public:
    GridKeyFilter(int columnId, QObject* parent) : QObject(parent), id_(columnId) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int id_;
};

// The grid's view. A typed key only ever goes into the editor of the current cell: a read-only
// cell drops it, and the view never searches its rows for typed text (that moved the cursor onto
// another channel, whose cell the next keys then edited).
class ChsInfoView : public QTableView {
  public:
    using QTableView::QTableView;
    void keyboardSearch(const QString& search) override { (void)search; }
    // A cell's editor is open.
    bool editing() const { return state() == EditingState; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class ChsInfoDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    ChsInfoDelegate(ChsInfoModel& model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  private:
    ChsInfoModel& model_;
};

} // namespace kv::gui
