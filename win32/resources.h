#ifndef TAVROLO_WIN32_RESOURCES_H
#define TAVROLO_WIN32_RESOURCES_H

// The pictures of the choice buttons, as bitmap resources of the program: at
// 100 %, and at each other scale with the id plus ten times the scale in per
// cent (the build lists them so). The resource compiler reads this file too,
// and knows only macros.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#define TAVROLO_BITMAP_FIST 101
#define TAVROLO_BITMAP_SCISSORS 102
#define TAVROLO_BITMAP_PAPER 103
// NOLINTEND(cppcoreguidelines-macro-usage)

#ifndef RC_INVOKED
constexpr int scaledBitmapId(int id, int percent)
{
    return percent == 100 ? id : id + 10 * percent;
}
#endif

#endif
