#ifndef TAVROLO_WIN32_BITMAPS_H
#define TAVROLO_WIN32_BITMAPS_H

#include "gdihandle.h"
#include "hand.h"

#include <windows.h>

// The pictures the program carries: each hand's 101 x 95 bitmap.
[[nodiscard]] Bitmap handBitmap(HINSTANCE instance, tavrolo::Hand hand);
[[nodiscard]] SIZE bitmapSize(HBITMAP bitmap);
// A copy of the bitmap at another size, resampled smoothly (halftone).
[[nodiscard]] Bitmap scaledBitmap(HBITMAP bitmap, SIZE size);

#endif
