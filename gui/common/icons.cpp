/*
 * Draws the program's pictures with QPainter on a 24 by 24 unit canvas instead of loading image
 * files. Each icon is a DrawnIcon engine holding painter functions. The first request for a size
 * and look draws the icon through Draw, fades it for the disabled look and caches it. Helpers
 * shared by several tool images paint a page, an arrow, a radio and a tray. BackgroundTile is a
 * plain pixmap painted at once.
 */
#include "common/icons.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>
#include <map>

namespace kv::gui {

namespace {

using Painter = std::function<void(QPainter&)>;

// Draws on a 24 x 24 canvas scaled to the pixmap's size.
QPixmap Draw(int size, const Painter& paint) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale maps the 24-unit drawings onto any size: at 16 pixels the factor is 0.667, so the
    // point (12, 12) lands at (8, 8).
    p.scale(size / 24.0, size / 24.0);
    paint(p);
    return pixmap;
}

// An icon drawn when a size of it is first needed (hidden tool buttons never draw theirs); the
// selected look may have a drawing of its own, the disabled look is the normal one faded.
class DrawnIcon : public QIconEngine {
  public:
    DrawnIcon(Painter normal, Painter selected)
        : normal_(std::move(normal)), selected_(std::move(selected)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // The pixmap is square on the smaller side and is stretched to fill rect; the state
        // argument plays no part in the drawing.
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // Kept at least 1 so that an empty size still draws a 1 by 1 pixmap.
        const int side = std::max(1, std::min(size.width(), size.height()));
        // Selected counts only when the icon has its own selected drawing, so other icons use
        // their normal pixmaps for that mode.
        const bool selected = mode == QIcon::Selected && selected_;
        const bool disabled = mode == QIcon::Disabled;
        // The key joins side, selected and disabled, e.g. "16-0-1" for a faded 16-pixel icon; the
        // normal and active modes share a key.
        const QString key = QString("%1-%2-%3").arg(side).arg(selected).arg(disabled);
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        QPixmap pixmap = Draw(side, selected ? selected_ : normal_);
        // The faded copy is painted at 35% opacity onto a transparent pixmap of the same size, so
        // the outlines stay in place.
        if (disabled) {
            QPixmap faded(pixmap.size());
            faded.fill(Qt::transparent);
            QPainter p(&faded);
            p.setOpacity(0.35);
            p.drawPixmap(0, 0, pixmap);
            pixmap = faded;
        }
        // The cache is never trimmed; it holds one pixmap for each side and look that was asked
        // for.
        cache_.emplace(key, pixmap);
        return pixmap;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // Reports a square on the smaller side, the shape that pixmap draws.
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }
    // The copy gets the painters but an empty cache, so it draws its pixmaps afresh.
    QIconEngine* clone() const override { return new DrawnIcon(normal_, selected_); }

  private:
    Painter normal_, selected_;
    std::map<QString, QPixmap> cache_;
};

// QIcon takes ownership of the engine; a null selected painter makes the selected look the same as
// the normal one.
QIcon MakeIcon(const Painter& paint, const Painter& selected = nullptr) {
    return QIcon(new DrawnIcon(paint, selected));
}

const QColor kOutline(60, 64, 72);

// A sheet with its top right corner cut off at 45 degrees, the corner filled as a shaded fold; New
// and ChannelEdit draw on top of it.
void Page(QPainter& p) {
    QPainterPath page;
    page.moveTo(5, 2.5);
    page.lineTo(14.5, 2.5);
    page.lineTo(19.5, 7.5);
    page.lineTo(19.5, 21.5);
    page.lineTo(5, 21.5);
    page.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(252, 252, 252));
    p.drawPath(page);
    p.setBrush(QColor(220, 224, 230));
    p.drawPolygon(QPolygonF({QPointF(14.5, 2.5), QPointF(14.5, 7.5), QPointF(19.5, 7.5)}));
}

// Filled seven-point arrows. The tip of the down arrow at y 16 sits just above the top of Tray at
// y 17 (Read); the up arrow points away from the tray (Write).
void Arrow(QPainter& p, bool down, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    if (down)
        p.drawPolygon(QPolygonF({QPointF(9, 2), QPointF(15, 2), QPointF(15, 9), QPointF(19, 9),
                                 QPointF(12, 16), QPointF(5, 9), QPointF(9, 9)}));
    else
        p.drawPolygon(QPolygonF({QPointF(12, 2), QPointF(19, 9), QPointF(15, 9), QPointF(15, 16),
                                 QPointF(9, 16), QPointF(9, 9), QPointF(5, 9)}));
}

void Radio(QPainter& p, double x, double y, double scale) {
    // save and restore give back the caller's pen, brush and transform, so drawing can go on
    // afterwards. E.g. AppIcon's (1.5, 1, 0.9) moves the body rectangle 6..18 by 7..23 to
    // 6.9..17.7 by 7.3..21.7.
    p.save();
    p.translate(x, y);
    p.scale(scale, scale);
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(40, 44, 52));
    p.drawRoundedRect(QRectF(6, 7, 12, 16), 2.5, 2.5);
    p.setPen(QPen(kOutline, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8.5, 7), QPointF(8.5, 1.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 220, 160));
    p.drawRect(QRectF(8, 9, 8, 4.5));
    p.setBrush(QColor(120, 126, 136));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(8.5, 15.5 + i * 2.2, 7, 1));
    p.restore();
}

// A device tray along the bottom of the canvas, with a green light at its right end.
void Tray(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(200, 205, 212));
    p.drawRoundedRect(QRectF(3, 17, 18, 5), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 200, 90));
    p.drawEllipse(QPointF(17.5, 19.5), 1.2, 1.2);
}

} // namespace

QIcon AppIcon() {
    return MakeIcon([](QPainter& p) {
        QLinearGradient g(0, 0, 0, 24);
        g.setColorAt(0, QColor(70, 130, 200));
        g.setColorAt(1, QColor(30, 80, 150));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 5, 5);
        Radio(p, 1.5, 1, 0.9);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
        p.setBrush(Qt::NoBrush);
        // Two arcs start at 30 degrees and sweep 120 degrees clockwise; Qt counts angles in
        // sixteenths of a degree, positive counter-clockwise. They draw waves at the upper right
        // of the radio.
        p.drawArc(QRectF(14, 2, 8, 8), 30 * 16, -120 * 16);
        p.drawArc(QRectF(12, 0, 12, 12), 30 * 16, -120 * 16);
    });
}

QIcon ToolIcon(ToolImage image) {
    switch (image) {
    case ToolImage::New:
        return MakeIcon([](QPainter& p) {
            Page(p);
            p.setPen(QPen(QColor(230, 160, 20), 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(12, 12), QPointF(12, 18));
            p.drawLine(QPointF(9, 15), QPointF(15, 15));
        });
    case ToolImage::Open:
        return MakeIcon([](QPainter& p) {
            p.setPen(QPen(QColor(150, 110, 20), 1));
            p.setBrush(QColor(235, 190, 70));
            p.drawPolygon(QPolygonF({QPointF(2.5, 5), QPointF(9, 5), QPointF(11, 7.5), QPointF(20.5, 7.5),
                                     QPointF(20.5, 19.5), QPointF(2.5, 19.5)}));
            p.setBrush(QColor(250, 215, 110));
            p.drawPolygon(
                QPolygonF({QPointF(5.5, 11), QPointF(22.5, 11), QPointF(20.5, 19.5), QPointF(2.5, 19.5)}));
        });
    case ToolImage::Save:
        return MakeIcon([](QPainter& p) {
            p.setPen(QPen(QColor(30, 60, 110), 1));
            p.setBrush(QColor(60, 110, 190));
            p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 1.5, 1.5);
            p.setBrush(QColor(245, 245, 245));
            p.drawRect(QRectF(7, 3.5, 10, 6));
            p.setBrush(QColor(210, 215, 222));
            p.drawRect(QRectF(6.5, 13, 11, 7.5));
            p.setBrush(QColor(30, 60, 110));
            p.drawRect(QRectF(13.5, 4.5, 2, 4));
        });
    case ToolImage::ChannelEdit:
        return MakeIcon([](QPainter& p) {
            Page(p);
            p.setPen(QPen(QColor(200, 90, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(9, 18), QPointF(17, 10));
        });
    case ToolImage::Print:
        return MakeIcon([](QPainter& p) {
            p.setPen(QPen(kOutline, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 3, 10, 7));
            p.setBrush(QColor(150, 156, 166));
            p.drawRoundedRect(QRectF(3, 9, 18, 8), 1.5, 1.5);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 14, 10, 7));
        });
    case ToolImage::Port:
        return MakeIcon([](QPainter& p) {
            p.setPen(QPen(kOutline, 1));
            p.setBrush(QColor(170, 176, 186));
            p.drawPolygon(QPolygonF({QPointF(2.5, 7), QPointF(21.5, 7), QPointF(19, 17), QPointF(5, 17)}));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 44, 52));
            for (int i = 0; i < 5; ++i)
                p.drawEllipse(QPointF(6 + i * 3, 10.5), 1, 1);
            for (int i = 0; i < 4; ++i)
                p.drawEllipse(QPointF(7.5 + i * 3, 13.8), 1, 1);
        });
    case ToolImage::Read:
        return MakeIcon([](QPainter& p) {
            Tray(p);
            Arrow(p, true, QColor(40, 120, 210));
        });
    case ToolImage::Write:
        return MakeIcon([](QPainter& p) {
            Tray(p);
            Arrow(p, false, QColor(220, 90, 40));
        });
    case ToolImage::Help:
        return MakeIcon([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 120, 210));
            p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
            p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(8.5, 6, 7, 7), 160 * 16, -250 * 16);
            p.drawLine(QPointF(12, 13), QPointF(12, 14.5));
            p.drawPoint(QPointF(12, 18));
        });
    case ToolImage::Undo:
    case ToolImage::Redo: {
        // A curved arrow turning back (undo) or forward (redo).
        const bool back = image == ToolImage::Undo;
        // back is captured by value because the painter is called long after ToolIcon returns,
        // whenever a size is first needed.
        return MakeIcon([back](QPainter& p) {
            if (!back) p.setTransform(QTransform(-1, 0, 0, 1, 24, 0));
            p.setPen(QPen(QColor(40, 110, 190), 2.4, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(5, 6, 14, 12), 90 * 16, -200 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 110, 190));
            p.drawPolygon(QPolygonF({QPointF(3, 6), QPointF(10, 1.5), QPointF(10, 10.5)}));
        });
    }
    }
    // Reached only for a value outside the enum, giving a null icon.
    return {};
}

namespace {
// The shape is the same for both looks; selected swaps the blue fill and outline for orange ones.
Painter NodePainter(bool selected) {
    return [selected](QPainter& p) {
        p.setPen(QPen(selected ? QColor(170, 90, 10) : QColor(50, 90, 140), 1.2));
        p.setBrush(selected ? QColor(250, 180, 60) : QColor(120, 170, 225));
        p.drawRoundedRect(QRectF(4.5, 5.5, 15, 13), 2.5, 2.5);
        p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 10), QPointF(16, 10));
        p.drawLine(QPointF(8, 14), QPointF(14, 14));
    };
}
} // namespace

QIcon NodeIcon() {
    // The second painter serves QIcon::Selected, so a tree node changes colour when its item is
    // selected.
    return MakeIcon(NodePainter(false), NodePainter(true));
}

// An opaque 160-pixel tile, painted at once and not through DrawnIcon.
QPixmap BackgroundTile() {
    constexpr int kTile = 160;
    QPixmap tile(kTile, kTile);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(tile.rect(), QColor(92, 110, 134));
    // Faint radio waves, offset so that the tiles do not line up into stripes.
    p.setPen(QPen(QColor(255, 255, 255, 22), 2));
    p.setBrush(Qt::NoBrush);
    // Waves around (40, 40) and (120, 120) with radii 10, 22 and 34, each arc running from 20 to
    // 70 degrees. The rectangles of the largest span 6 to 154, inside the tile, so no wave is cut
    // off at an edge.
    for (const QPointF& c : {QPointF(40, 40), QPointF(120, 120)})
        for (int r = 10; r <= 34; r += 12)
            p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 20 * 16, 50 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(40, 40), 3, 3);
    p.drawEllipse(QPointF(120, 120), 3, 3);
    return tile;
}

} // namespace kv::gui
