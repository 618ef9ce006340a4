#ifndef TAVROLO_WINDOW_PIXMAPPICTURE_H
#define TAVROLO_WINDOW_PIXMAPPICTURE_H

#include "formcontrols.h"

#include <QPixmap>

#include <utility>

// A picture as the window's image box shows it.
class PixmapPicture final : public tavrolo::Picture {
public:
    explicit PixmapPicture(QPixmap pixmap) : m_pixmap(std::move(pixmap)) { }
    [[nodiscard]] const QPixmap &pixmap() const { return m_pixmap; }

private:
    QPixmap m_pixmap;
};

#endif
