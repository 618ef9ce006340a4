#ifndef TAVROLO_WIN32_BITMAPPICTURE_H
#define TAVROLO_WIN32_BITMAPPICTURE_H

#include "formcontrols.h"
#include "gdihandle.h"

#include <utility>

// A picture as the image box shows it: a bitmap that the box stretches to its size.
class BitmapPicture final : public tavrolo::Picture {
public:
    explicit BitmapPicture(Bitmap bitmap) : m_bitmap(std::move(bitmap)) { }
    [[nodiscard]] HBITMAP bitmap() const { return m_bitmap.get(); }

private:
    Bitmap m_bitmap;
};

#endif
