#ifndef TAVROLO_REVEAL_PICTUREWIRE_H
#define TAVROLO_REVEAL_PICTUREWIRE_H

#include "pixelsize.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The bytes the game and a picture helper exchange, in standard C++: the
// Linux helper's protocol (picturemessages.h) and the Windows program's
// helper both write and read them here. The game writes a request to the
// helper's standard input and closes it; the helper answers with its exit
// status (picturelimits.h) and, when it decoded the picture, the pixels on
// its standard output.
//
// Request:  uint32 box width, uint32 box height (device pixels), then the
//           file name's bytes to the end of the stream.
// Answer:   uint32 width, uint32 height, then width x height premultiplied
//           32-bit pixels, blue, green, red, alpha in memory, row after row,
//           top row first. The picture is never larger than the box: a
//           larger one comes back scaled to it, which is what the box would
//           have shown of it.
// The sizes are big-endian (network order).
namespace tavrolo::reveal {

// The largest box a request may name, on either side.
inline constexpr std::uint32_t largestBox = 4096;
// The two sizes that open both messages.
inline constexpr std::size_t sizesBytes = 8;
// The longest request the Linux helper reads: the game names the file
// relative to its folder, and Linux names no file longer than PATH_MAX.
inline constexpr std::size_t maxRequestBytes = sizesBytes + 4096;
// The longest the Windows helper reads: the game sends the file's whole path,
// which Windows allows up to 32,767 UTF-16 units, each at most 3 bytes in WTF-8.
inline constexpr std::size_t maxWholePathRequestBytes = sizesBytes + std::size_t {3} * 32767;

struct WireRequest {
    PixelSize box;
    std::string fileName {}; // in the bytes the system names files with (UTF-8 on Windows)
};

[[nodiscard]] std::string encodeRequest(const WireRequest &request);
// Nothing for a request that names no box within the largest, or no file, or
// that is longer than `longest`: a reader reads one byte more than that, so
// that a name too long is refused rather than cut short.
[[nodiscard]] std::optional<WireRequest> decodeRequest(std::string_view bytes, std::size_t longest = maxRequestBytes);

// The answer's header; the picture's pixels, 32-bit rows without padding, follow it.
[[nodiscard]] std::string answerHeader(PixelSize picture);
// The most an answer for `box` may hold.
[[nodiscard]] std::size_t largestAnswerBytes(PixelSize box);
// The size of the picture in an answer, if the answer is a whole one no larger than the box.
[[nodiscard]] std::optional<PixelSize> wholeAnswer(std::string_view answer, PixelSize box);

} // namespace tavrolo::reveal

#endif
