// The bars of the parameter adjustment window: for each control of the table its label, a track bar
// that only the mouse moves, its value field and, for a level or a tone row, the marker that shows
// it is under adjustment. The window decides what a change sends; these rows only show and report.
#pragma once

#include "state/alignment.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSlider;
class QWidget;

namespace kv::gui {

// The controls of one kind, in the order the window shows them.
std::vector<const AlignControl*> ControlsOf(ControlKind kind);

struct AdjustBar {
    QSlider* bar = nullptr;
    QLineEdit* field = nullptr;
    QFrame* marker = nullptr;
    QLabel* label = nullptr;
    const AlignControl* control = nullptr;
};

class AdjustBars : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Adds the row of a control on a row of a grid; `filter` watches its bar.
    AdjustBar& Add(QWidget* page, QGridLayout* grid, int row, const AlignControl& control, QObject* filter);
    // The bar of the index-th control of a kind.
    AdjustBar& Of(ControlKind kind, int index);
    // The bar of an object name ("tbSql1"); nullptr for none.
    AdjustBar* ByName(const QString& barName);
    // Shows, without reporting, the values of the bars whose address follows one of the rules;
    // an unknown value empties the field.
    void Show(std::initializer_list<AddressRule> rules,
              const std::function<std::optional<std::uint8_t>(const AlignControl&)>& valueOf);
    // The bar's marker alone of its kind shows red.
    void Mark(const AdjustBar& bar);
    void ClearMarkers();
    // Values shown by loading are no mouse moves: releasing such a bar sends nothing.
    void ClearMoved();
    // The last field changed shows red.
    void Highlight(QLineEdit* field);
    // The positions of the battery bars, in address order.
    std::array<std::uint8_t, align::kBatteryCount> BatteryValues();

  signals:
    // The mouse moved a bar; its field follows after this.
    void moved(const QString& barName);
    // A bar moved by the mouse was let go.
    void released(const QString& barName, int value);
    // Enter in a value field.
    void typed(const QString& fieldName, const QString& text);

  private:
    std::map<QString, AdjustBar> bars_;
    QLineEdit* highlighted_ = nullptr;
};

} // namespace kv::gui
