#include "dialogs/frmabout.h"

#include "common/icons.h"
#include "common/messagebox.h"
#include "dialogs/dialogutil.h"

#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace kv::gui {

namespace {
constexpr int kLineLeft = 97;
constexpr std::array<int, 9> kLineTops = {15, 40, 66, 92, 118, 143, 169, 195, 221};
constexpr int kBottomMargin = 55;
constexpr int kMinWidth = 380;
} // namespace

TfFrmAbout::TfFrmAbout(AppState& state, QWidget* parent) : QDialog(parent) {
    MakeFixedDialog(this, "fFrmAbout", QString());
    auto* imApp = new QLabel(this);
    imApp->setObjectName("ImApp");
    imApp->setGeometry(35, 33, 32, 32);
    imApp->setPixmap(AppIcon().pixmap(32, 32));
    imApp->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        auto* label = new QLabel(QString::number(i + 1), this);
        label->setObjectName(QString("lStr%1").arg(i + 1));
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines_[i] = label;
    }

    ApplyLanguage(state, this, true);
    setWindowTitle(Q(state.all.TitlePrefix + state.all.ProductName + " " + state.all.Version));

    // Lay the lines out at their places; the window ends 55 below the last line that has text
    // (the first five always count).
    int width = kMinWidth;
    int height = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        QLabel* label = lines_[i];
        label->adjustSize();
        label->move(kLineLeft, kLineTops[i]);
        width = std::max(width, kLineLeft + label->width() + 30);
        const bool counts = i < 5 || !label->text().trimmed().isEmpty();
        if (counts) height = kLineTops[i] + label->height() + kBottomMargin;
        // An empty line after the last one that counts would lie below the window's end.
        label->setVisible(counts);
    }
    setFixedSize(width, height);
}

void TfFrmAbout::mousePressEvent(QMouseEvent* event) {
    event->accept();
    accept();
}

} // namespace kv::gui
