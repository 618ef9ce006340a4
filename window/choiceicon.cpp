/*
 * Paints a choice button's icon at the number of device pixels it will cover. Painting and asking
 * for a pixmap both end in scaledPixmap, which makes a picture only when Qt's pixmap cache has
 * none. An engine holds just a hand and a highlight colour, so its clones draw alike and share the
 * cached pictures.
 */
#include "choiceicon.h"

#include "formlayout.h"
#include "handdrawing.h"

#include <QPainter>
#include <QPixmapCache>

namespace {

// The picture for `size` device pixels: the committed one at its own size.
QImage buttonPicture(tavrolo::Hand hand, QSize size)
{
    if (size == buttonPictureSize)
        return committedPicture(hand).toImage();
    return drawHand(hand, size, playerHandColours());
}

void drawPressedLook(QImage &picture, const QColor &highlight, qreal ratio)
{
    const int frameWidth = qMax(1, qRound(tavrolo::formlayout::pressedFrameWidth * ratio));
    QPainter painter(&picture);
    // The shade goes on before the frame, so the frame keeps the full highlight colour.
    painter.fillRect(picture.rect(), QColor(0, 0, 0, tavrolo::formlayout::pressedShade));
    painter.setPen(QPen(highlight, frameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A pen is centred on its line: a frame 4 pixels wide is drawn 2 pixels in and covers the
    // outer 4, where without the inset half would be cut off.
    painter.drawRect(picture.rect().adjusted(frameWidth / 2, frameWidth / 2, -frameWidth / 2, -frameWidth / 2));
}

} // namespace

ChoiceIconEngine::ChoiceIconEngine(tavrolo::Hand hand, const QColor &highlight) : m_hand(hand), m_highlight(highlight)
{
}

void ChoiceIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // At ratio 1.5 a 32 by 32 rectangle asks for 48 by 48 pixels, which fill it one to one.
    const qreal ratio = painter->device()->devicePixelRatioF();
    painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
}

QPixmap ChoiceIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

// `size` is in device pixels. The buttons are never disabled, so every mode
// looks the same; only the pressed state differs.
QPixmap ChoiceIconEngine::scaledPixmap(const QSize &size, QIcon::Mode /*mode*/, QIcon::State state, qreal scale)
{
    const bool pressed = state == QIcon::On;
    // Whatever changes the picture must be in the key, or a stale one is shown. The highlight
    // counts only when pressed.
    const QString key = QStringLiteral("tavrolo-choice-%1-%2x%3-%4-%5")
                            .arg(tavrolo::handNumber(m_hand))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(scale)
                            .arg(pressed ? m_highlight.name() : QStringLiteral("up"));
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QImage picture = buttonPicture(m_hand, size);
    if (pressed)
        drawPressedLook(picture, m_highlight, scale);
    cached = QPixmap::fromImage(std::move(picture));
    QPixmapCache::insert(key, cached);
    return cached;
}

QIconEngine *ChoiceIconEngine::clone() const
{
    return new ChoiceIconEngine(m_hand, m_highlight);
}

QIcon choiceIcon(tavrolo::Hand hand, const QColor &highlight)
{
    return QIcon(new ChoiceIconEngine(hand, highlight));
}
