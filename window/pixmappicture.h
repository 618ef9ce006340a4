#ifndef TAVROLO_WINDOW_PIXMAPPICTURE_H
#define TAVROLO_WINDOW_PIXMAPPICTURE_H

#include "formcontrols.h"
#include "hand.h"

#include <QPixmap>

#include <utility>

// A picture as the window's image box shows it, and the hand it is of, so
// that the box can tell a screen reader what it shows.
class PixmapPicture final : public tavrolo::Picture {
public:
    PixmapPicture(QPixmap pixmap, tavrolo::Hand hand) : m_pixmap(std::move(pixmap)), m_hand(hand) { }
    [[nodiscard]] const QPixmap &pixmap() const { return m_pixmap; }
    [[nodiscard]] tavrolo::Hand hand() const { return m_hand; }

private:
    QPixmap m_pixmap;
    tavrolo::Hand m_hand;
};

#endif
