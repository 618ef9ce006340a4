#ifndef TAVROLO_WIN32_RESOURCES_H
#define TAVROLO_WIN32_RESOURCES_H

// The pictures of the choice buttons, as bitmap resources of the program. The
// resource compiler reads this file too, and knows only macros.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#define TAVROLO_BITMAP_FIST 101
#define TAVROLO_BITMAP_SCISSORS 102
#define TAVROLO_BITMAP_PAPER 103
// NOLINTEND(cppcoreguidelines-macro-usage)

#endif
