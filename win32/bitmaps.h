#ifndef TAVROLO_WIN32_BITMAPS_H
#define TAVROLO_WIN32_BITMAPS_H

#include "gdihandle.h"
#include "hand.h"
#include "picturewire.h"

#include <windows.h>

#include <cstdint>
#include <span>

// The pictures the program carries: each hand drawn for the choice buttons at
// 100 % (101 x 95) and at each larger screen scale Windows offers.

// The hand's picture for a screen of `dpi` dots per inch, at the size the
// buttons show it: the set drawn for that scale, else the nearest above
// shrunk to fit (the largest enlarged past 300 %).
[[nodiscard]] Bitmap handBitmap(HINSTANCE instance, tavrolo::Hand hand, UINT dpi = USER_DEFAULT_SCREEN_DPI);
// The chosen look of a choice button: its picture shaded and framed in the
// system's highlight colour (which a high-contrast theme sets), the frame
// 4 pixels wide at 100 %.
[[nodiscard]] Bitmap pressedLook(HBITMAP picture, UINT dpi);
[[nodiscard]] SIZE bitmapSize(HBITMAP bitmap);
// A bitmap of 32-bit pixels, top row first, and where its pixels lie; null
// (and no pixels) if Windows could not make it.
[[nodiscard]] Bitmap pixelBitmap(SIZE size, std::span<std::uint8_t> &pixels);
// A picture of premultiplied blue, green, red and alpha, top row first, laid
// over the background in an opaque bitmap, which the box can stretch; null if
// Windows could not make it.
[[nodiscard]] Bitmap opaquePicture(
    tavrolo::PixelSize size, std::span<const std::uint8_t> premultipliedBgra, COLORREF background);

#endif
