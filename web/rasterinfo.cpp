// The reveal worker's reader of a picture's first bytes: which of the six
// formats it is, told by content with the helpers' own reader, and the size
// its header claims. Built into a small module of its own, with no imports,
// that the worker instantiates.

#include "rasterformat.h"
#include "rasterheader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Enough of a file for any of the six formats' headers; a JPEG whose frame
// header comes later (after 256 KiB of other segments) is not read.
std::array<char, 256 * 1024> start {};
std::uint32_t claimedWidth = 0;
std::uint32_t claimedHeight = 0;

} // namespace

extern "C" {

// Where the worker puts the file's first bytes, and how many fit.
__attribute__((export_name("start"))) char *startOfFile()
{
    return start.data();
}
__attribute__((export_name("room"))) std::uint32_t room()
{
    return start.size();
}

// 0 if the bytes are not one of the six formats, 1 if they are but claim no
// size that can be read, 2 if they do (then width() and height() give it).
__attribute__((export_name("examine"))) int examine(std::uint32_t length)
{
    const std::string_view bytes(start.data(), length < start.size() ? length : start.size());
    if (!tavrolo::picturehelper::rasterFormatOf(bytes))
        return 0;
    const auto size = tavrolo::picturehelper::claimedSizeOf(bytes);
    if (!size)
        return 1;
    claimedWidth = size->width;
    claimedHeight = size->height;
    return 2;
}
__attribute__((export_name("width"))) std::uint32_t width()
{
    return claimedWidth;
}
__attribute__((export_name("height"))) std::uint32_t height()
{
    return claimedHeight;
}
}
