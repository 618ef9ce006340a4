#ifndef TAVROLO_FRONTENDSHARED_SCREENSCALES_H
#define TAVROLO_FRONTENDSHARED_SCREENSCALES_H

#include "formlayout.h"

#include <array>

// Form1's layout on a Windows screen of another scale, and the scales for
// which tools/drawpictures draws the hands ahead for the Windows program.
namespace tavrolo::screenscales {

// A length of the layout on a screen of `dpi` dots per inch, rounded to the
// nearest pixel as Windows rounds it.
constexpr int atDpi(int pixels, int dpi)
{
    return (pixels * dpi + 48) / 96;
}

// The screen scales, in per cent, for which the hands are drawn ahead, and the
// dots per inch of each.
inline constexpr std::array buttonPictureScales {100, 125, 150, 175, 200, 250, 300};
constexpr int dpiOfScale(int percent)
{
    return percent * 96 / 100;
}

// The scale whose pictures a screen of `dpi` shows: its own, else the nearest
// above (shrunk to fit), else the largest.
constexpr int buttonPictureScaleFor(int dpi)
{
    for (const int percent : buttonPictureScales) {
        if (dpiOfScale(percent) >= dpi)
            return percent;
    }
    return buttonPictureScales.back();
}

constexpr formlayout::Size buttonPictureAtDpi(int dpi)
{
    return {atDpi(formlayout::buttonPicture.width, dpi), atDpi(formlayout::buttonPicture.height, dpi)};
}

} // namespace tavrolo::screenscales

#endif
