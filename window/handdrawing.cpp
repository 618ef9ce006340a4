/*
 * Builds each hand as vector paths on one fixed grid and paints them through whatever transform
 * the painter already carries, so the same shapes serve different sizes. A hand is an outline,
 * united from wrist, palm and fingers, plus separate inner lines. drawHand sets the scale from
 * grid to image and leaves the painting to paintHand; handPicture uses it only when the ratio is
 * not 1.
 */
#include "handdrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <array>

namespace {

// Each hand is drawn on the 101 x 95 grid of a button's picture and scaled from there.

// A finger: a rounded bar of `width` from `base` to `tip`.
QPainterPath finger(QPointF base, QPointF tip, qreal width)
{
    // The bar is built upright at the origin, turned there, and only then moved to the base. An
    // upright line has angle 90, hence no turn: from {50, 50} to {50, 4} with width 11 it spans y
    // 4 to 55.5, half a width past the base.
    const QLineF line(base, tip);
    QPainterPath path;
    path.addRoundedRect(QRectF(-width / 2, -line.length(), width, line.length() + width / 2), width / 2, width / 2);
    return QTransform().translate(base.x(), base.y()).rotate(90 - line.angle()).map(path);
}

QPainterPath roundedRect(qreal left, qreal top, qreal right, qreal bottom, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(left, top), QPointF(right, bottom)), radius, radius);
    return path;
}

// The wrist runs off the bottom edge of every picture.
QPainterPath wrist()
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(34, 66), QPointF(68, 100)));
    return path;
}

struct HandPaths {
    QPainterPath outline; // filled, then stroked
    QPainterPath innerLines; // stroked only: creases between curled fingers
};

HandPaths fist()
{
    HandPaths hand;
    hand.outline = wrist().united(roundedRect(20, 24, 80, 76, 14));
    for (int i = 0; i < 4; ++i) {
        // The left edges are 22, 36.5, 51 and 65.5, so the last finger ends at 79.5, just inside
        // the palm's 80.
        const qreal left = 22 + i * 14.5;
        hand.innerLines.addRoundedRect(QRectF(left, 26, 14, 26), 7, 7);
    }
    // The thumb folded across the curled fingers.
    hand.innerLines.addRoundedRect(QRectF(24, 50, 46, 13), 6.5, 6.5);
    return hand;
}

HandPaths scissors()
{
    HandPaths hand;
    hand.outline = wrist()
                       .united(roundedRect(28, 46, 74, 82, 12))
                       .united(finger({41, 56}, {26, 8}, 13))
                       .united(finger({57, 56}, {72, 7}, 13));
    // The ring and little fingers folded into the palm, the thumb over them.
    hand.innerLines.addRoundedRect(QRectF(52, 46, 12, 16), 6, 6);
    hand.innerLines.addRoundedRect(QRectF(62, 49, 12, 15), 6, 6);
    hand.innerLines.addRoundedRect(QRectF(30, 60, 36, 12), 6, 6);
    return hand;
}

HandPaths paper()
{
    HandPaths hand;
    hand.outline = wrist()
                       .united(roundedRect(30, 46, 72, 84, 12))
                       .united(finger({36, 70}, {10, 44}, 12))
                       .united(finger({38, 52}, {27, 10}, 11))
                       .united(finger({50, 50}, {50, 4}, 11))
                       .united(finger({61, 52}, {70, 9}, 11))
                       .united(finger({68, 58}, {88, 26}, 10));
    return hand;
}

HandPaths handPaths(tavrolo::Hand hand)
{
    switch (hand) {
    case tavrolo::Hand::Fist: return fist();
    case tavrolo::Hand::Scissors: return scissors();
    case tavrolo::Hand::Paper: return paper();
    }
    // A value that is none of the three gets empty paths, and only the ground is painted.
    return {};
}

} // namespace

HandColours playerHandColours()
{
    return {QColor(255, 255, 0), QColor(255, 128, 128), QColor(0, 0, 0)};
}

void paintHand(QPainter &painter, tavrolo::Hand hand, const HandColours &colours, bool mirrored)
{
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), buttonPictureSize), colours.ground);
    painter.setRenderHint(QPainter::Antialiasing);
    // Combined with the painter's own transform, so the scale set by drawHand survives; on the
    // 101-wide grid x = 10 lands at 91.
    if (mirrored)
        painter.setTransform(QTransform(-1, 0, 0, 1, buttonPictureSize.width(), 0), true);
    const HandPaths paths = handPaths(hand);
    painter.setPen(QPen(colours.line, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colours.fill);
    // Overlapping parts must be one contour here, or the pen would draw seams across the palm.
    painter.drawPath(paths.outline.simplified());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(paths.innerLines);
    painter.restore();
}

QImage drawHand(tavrolo::Hand hand, QSize size, const HandColours &colours, bool mirrored)
{
    constexpr int dotsPerMetreAt96Dpi = 3780;
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMetreAt96Dpi);
    image.setDotsPerMeterY(dotsPerMetreAt96Dpi);
    image.fill(colours.ground);
    QPainter painter(&image);
    painter.scale(size.width() / qreal(buttonPictureSize.width()), size.height() / qreal(buttonPictureSize.height()));
    paintHand(painter, hand, colours, mirrored);
    return image;
}

QPixmap committedPicture(tavrolo::Hand hand)
{
    // The order must follow handNumber, which is the index; a number past the end makes at()
    // throw.
    constexpr std::array files {":/pictures/fist.bmp", ":/pictures/scissors.bmp", ":/pictures/paper.bmp"};
    return {QString::fromLatin1(files.at(static_cast<std::size_t>(tavrolo::handNumber(hand))))};
}

QPixmap handPicture(tavrolo::Hand hand, QSize logicalSize, qreal ratio)
{
    // Here logicalSize plays no part: the bitmap comes back at its stored size.
    if (ratio == 1.0)
        return committedPicture(hand);
    QPixmap picture = QPixmap::fromImage(drawHand(hand, logicalSize * ratio, playerHandColours()));
    // Makes a 202 x 190 image at ratio 2 count as 101 x 95 when drawn.
    picture.setDevicePixelRatio(ratio);
    return picture;
}
