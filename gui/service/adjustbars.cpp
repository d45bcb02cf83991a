/*
 * Builds and tracks the rows of the parameter adjustment window: for each alignment control a
 * caption label, a horizontal slider that ignores keys and the wheel, a value field and an
 * optional marker frame. Rows live in a map keyed by the slider's object name ("tb" plus the
 * control name), which the signal lambdas, Of and ByName all look up. A mouse move sets a
 * "kvMoved" property on the slider, and a release reports only when it is set. Show pushes values
 * in with signals blocked, and BatteryValues reads the battery sliders back.
 */
#include "service/adjustbars.h"

#include "common/appstate.h"
#include "state/adjustment.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace kv::gui {

namespace {

// A track bar that only the mouse moves.
class TrackBar : public QSlider {
  public:
    explicit TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) { setFocusPolicy(Qt::NoFocus); }

  protected:
    // Accepting without calling the base keeps arrow and page keys from moving the bar, and an
    // accepted key does not travel on to the parent.
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
    // Ignored, the wheel event goes on to the parent instead of moving the bar.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

} // namespace

// Scans the whole table on each call, so the order is the table's order; a kind with no controls
// gives an empty list.
std::vector<const AlignControl*> ControlsOf(ControlKind kind) {
    std::vector<const AlignControl*> list;
    for (const AlignControl& c : AlignControls())
        if (c.kind == kind) list.push_back(&c);
    return list;
}

AdjustBar& AdjustBars::Add(QWidget* page, QGridLayout* grid, int row, const AlignControl& control,
                           QObject* filter) {
    // The slider name is the map key; the field's name swaps the "tb" prefix for "ce", which the
    // typed lambda relies on when it rebuilds the field name with mid(2).
    const QString name = "tb" + Q(control.name);
    AdjustBar b;
    b.control = &control;
    b.label = new QLabel(Q(control.caption), page);
    b.label->setObjectName("l" + Q(control.name));
    grid->addWidget(b.label, row, 0);
    b.bar = new TrackBar(page);
    b.bar->setObjectName(name);
    b.bar->setRange(control.min, control.max);
    b.bar->setToolTip(Q(control.hint));
    b.bar->installEventFilter(filter);
    grid->addWidget(b.bar, row, 1);
    b.field = new QLineEdit(page);
    b.field->setObjectName("ce" + Q(control.name));
    b.field->setFixedWidth(48);
    grid->addWidget(b.field, row, 2);
    if (!control.marker.empty()) {
        b.marker = new QFrame(page);
        b.marker->setObjectName(Q(control.marker));
        b.marker->setFixedSize(12, 12);
        grid->addWidget(b.marker, row, 3);
    }
    // The lambdas capture the name rather than the local b, since b is copied into the map and
    // dies on return; the name finds the stored row.
    connect(b.bar, &QSlider::valueChanged, this, [this, name](int v) {
        AdjustBar& bar = bars_[name];
        bar.bar->setProperty("kvMoved", true);
        emit moved(name);
        bar.field->setText(QString::number(v));
        Highlight(bar.field);
    });
    connect(b.bar, &QSlider::sliderReleased, this, [this, name] {
        AdjustBar& bar = bars_[name];
        // A release with no mouse-driven value change before it, such as a plain click or a bar
        // just cleared by ClearMoved, reports nothing.
        if (!bar.bar->property("kvMoved").toBool()) return;
        bar.bar->setProperty("kvMoved", false);
        emit released(name, bar.bar->value());
    });
    connect(b.field, &QLineEdit::returnPressed, this,
            [this, name] { emit typed("ce" + name.mid(2), bars_[name].field->text()); });
    // A second control with the same name replaces the earlier row in the map, while the earlier
    // widgets stay on the page.
    return bars_[name] = b;
}

AdjustBar& AdjustBars::Of(ControlKind kind, int index) {
    // at() throws std::out_of_range when the index is past the kind's controls.
    return bars_["tb" + Q(ControlsOf(kind).at(static_cast<std::size_t>(index))->name)];
}

AdjustBar* AdjustBars::ByName(const QString& barName) {
    auto it = bars_.find(barName);
    return it == bars_.end() ? nullptr : &it->second;
}

void AdjustBars::Show(std::initializer_list<AddressRule> rules,
                      const std::function<std::optional<std::uint8_t>(const AlignControl&)>& valueOf) {
    for (auto& [name, bar] : bars_) {
        if (std::find(rules.begin(), rules.end(), bar.control->rule) == rules.end()) continue;
        const std::optional<std::uint8_t> value = valueOf(*bar.control);
        // Blocking the slider's signals keeps a loaded value from setting kvMoved or emitting
        // moved.
        const QSignalBlocker block(bar.bar);
        if (!value) {
            // A value above the local copy that this window has not sent: the radio's value is unknown.
            bar.bar->setValue(bar.bar->minimum());
            bar.field->clear();
            continue;
        }
        bar.bar->setValue(BarPosition(*bar.control, *value));
        bar.field->setText(QString::number(bar.bar->value()));
    }
}

void AdjustBars::Mark(const AdjustBar& bar) {
    if (!bar.marker) return;
    for (auto& [n, b] : bars_)
        if (b.marker && b.control->kind == bar.control->kind) b.marker->setStyleSheet("");
    bar.marker->setStyleSheet("background-color: red;");
}

void AdjustBars::ClearMarkers() {
    for (auto& [name, bar] : bars_)
        if (bar.marker) bar.marker->setStyleSheet("");
}

void AdjustBars::ClearMoved() {
    for (auto& [name, bar] : bars_)
        bar.bar->setProperty("kvMoved", false);
}

void AdjustBars::Highlight(QLineEdit* field) {
    if (highlighted_ && highlighted_ != field) highlighted_->setStyleSheet("");
    field->setStyleSheet("color: red;");
    highlighted_ = field;
}

std::array<std::uint8_t, align::kBatteryCount> AdjustBars::BatteryValues() {
    std::array<std::uint8_t, align::kBatteryCount> values{};
    for (auto& [name, bar] : bars_)
        if (bar.control->kind == ControlKind::Battery)
            values[static_cast<std::size_t>(bar.control->index)] =
                static_cast<std::uint8_t>(bar.bar->value() & 0xFF);
    return values;
}

} // namespace kv::gui
