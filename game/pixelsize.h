#ifndef TAVROLO_GAME_PIXELSIZE_H
#define TAVROLO_GAME_PIXELSIZE_H

#include <cstdint>

namespace tavrolo {

// A size in the screen's own pixels (device pixels), as a picture is read at.
struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PixelSize &, const PixelSize &) = default;
};

} // namespace tavrolo

#endif
