#ifndef TAVROLO_WINDOW_HANDDRAWING_H
#define TAVROLO_WINDOW_HANDDRAWING_H

#include "formlayout.h"
#include "hand.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>

class QPainter;

// The one drawing of the three hands. The generator writes the committed
// pictures from it, and the window draws from it again for screens whose
// device pixel ratio is not 1, so the pictures stay sharp at every scale.

// The size of a choice button's picture, in logical pixels.
inline constexpr QSize buttonPictureSize {
    tavrolo::formlayout::buttonPicture.width, tavrolo::formlayout::buttonPicture.height};

struct HandColours {
    QColor ground;
    QColor fill;
    QColor line;
};

// The player's hands: pink, outlined in black, on yellow.
HandColours playerHandColours();

// The hand on its ground, painted over the button's picture size in the
// painter's coordinates (a scaled image, or a drawing such as an SVG file).
void paintHand(QPainter &painter, tavrolo::Hand hand, const HandColours &colours, bool mirrored = false);

// The hand drawn on a plain ground to fill an image of `size` device pixels.
// Mirrored, the hand points the other way, as the computer's do.
QImage drawHand(tavrolo::Hand hand, QSize size, const HandColours &colours, bool mirrored = false);

// The committed picture of `hand`, exactly as the generator drew it, from the
// window's resources.
QPixmap committedPicture(tavrolo::Hand hand);

// The hand's picture as the game draws it, `logicalSize` at `ratio`: the
// committed bitmap stretched at ratio 1, as the box showed it always, and the
// drawing made for the device pixels at any other.
QPixmap handPicture(tavrolo::Hand hand, QSize logicalSize, qreal ratio);

#endif
