#ifndef TAVROLO_REVEAL_RASTERHEADER_H
#define TAVROLO_REVEAL_RASTERHEADER_H

#include "picturelimits.h"
#include "pixelsize.h"
#include "rasterformat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The size a picture claims in its header, read from its first bytes before
// anything is decoded, for the formats rasterFormatOf() tells: so that a
// reader that has no decoder of its own to ask (the web page's) can refuse a
// picture too large to decode, by refusalOfContent(). Standard C++ only.
namespace tavrolo::reveal {

constexpr std::uint64_t pixelCount(PixelSize size)
{
    return std::uint64_t {size.width} * size.height;
}

namespace header {

constexpr std::uint32_t byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}
constexpr std::uint32_t le16(std::string_view bytes, std::size_t at)
{
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8U;
}
constexpr std::uint32_t le32(std::string_view bytes, std::size_t at)
{
    return le16(bytes, at) | le16(bytes, at + 2) << 16U;
}
constexpr std::uint32_t be16(std::string_view bytes, std::size_t at)
{
    return byteAt(bytes, at) << 8U | byteAt(bytes, at + 1);
}
constexpr std::uint32_t be32(std::string_view bytes, std::size_t at)
{
    return be16(bytes, at) << 16U | be16(bytes, at + 2);
}

// A JPEG's frame header (SOF0 to SOF15 but DHT, JPG and DAC), found by
// walking the segments from the start.
constexpr std::optional<PixelSize> jpegSize(std::string_view bytes)
{
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (byteAt(bytes, at) != 0xff)
            return std::nullopt;
        const std::uint32_t marker = byteAt(bytes, at + 1);
        if (marker == 0xff) { // fill bytes before a marker
            ++at;
            continue;
        }
        const std::uint32_t length = be16(bytes, at + 2);
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (at + 9 > bytes.size())
                return std::nullopt;
            return PixelSize {be16(bytes, at + 7), be16(bytes, at + 5)};
        }
        if (length < 2)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

// An icon or cursor holds several images; the largest counts. A width or
// height of 0 in the directory means 256.
constexpr std::optional<PixelSize> iconSize(std::string_view bytes)
{
    const std::uint32_t count = le16(bytes, 4);
    if (count == 0 || 6 + 16 * std::size_t {count} > bytes.size())
        return std::nullopt;
    PixelSize largest {0, 0};
    for (std::uint32_t image = 0; image < count; ++image) {
        const std::size_t entry = 6 + 16 * std::size_t {image};
        const PixelSize size {byteAt(bytes, entry) == 0 ? 256 : byteAt(bytes, entry),
            byteAt(bytes, entry + 1) == 0 ? 256 : byteAt(bytes, entry + 1)};
        if (pixelCount(size) > pixelCount(largest))
            largest = size;
    }
    return largest;
}

} // namespace header

// How many scans a JPEG holds (a progressive one adds detail in each), counted
// by walking its segments and the coded data between them, but no further
// than `most` + 1: a decoder's work grows with them.
constexpr std::size_t jpegScanCount(std::string_view bytes, std::size_t most)
{
    using header::byteAt;
    std::size_t scans = 0;
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && scans <= most) {
        if (byteAt(bytes, at) != 0xff)
            return scans;
        const std::uint32_t marker = byteAt(bytes, at + 1);
        const bool standalone = marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7);
        if (marker == 0xff) { // fill bytes before a marker
            ++at;
            continue;
        }
        if (marker == 0xd9) // the end of the picture
            return scans;
        if (standalone) {
            at += 2;
            continue;
        }
        const std::uint32_t length = header::be16(bytes, at + 2);
        if (length < 2)
            return scans;
        at += 2 + length;
        if (marker != 0xda)
            continue;
        ++scans;
        // The scan's coded data runs to the next marker but a stuffed 0xff or a restart.
        while (at + 1 < bytes.size()) {
            const std::uint32_t next = byteAt(bytes, at + 1);
            if (byteAt(bytes, at) == 0xff && next != 0x00 && (next < 0xd0 || next > 0xd7))
                break;
            ++at;
        }
    }
    return scans;
}

// The size the picture claims, or nothing if its header is cut short, is not
// one of the formats, or does not say.
constexpr std::optional<PixelSize> claimedSizeOf(std::string_view bytes)
{
    const std::optional<std::string_view> format = rasterFormatOf(bytes);
    if (!format)
        return std::nullopt;
    if (*format == "png") // IHDR, the first chunk
        return bytes.size() >= 24 ? std::optional(PixelSize {header::be32(bytes, 16), header::be32(bytes, 20)})
                                  : std::nullopt;
    if (*format == "gif") // the logical screen
        return bytes.size() >= 10 ? std::optional(PixelSize {header::le16(bytes, 6), header::le16(bytes, 8)})
                                  : std::nullopt;
    if (*format == "bmp") { // the info header; a height below zero is a picture stored top down
        if (bytes.size() < 26)
            return std::nullopt;
        if (header::le32(bytes, 14) == 12) // the old core header: 16-bit sizes
            return PixelSize {header::le16(bytes, 18), header::le16(bytes, 20)};
        const auto height = static_cast<std::int32_t>(header::le32(bytes, 22));
        const std::uint32_t rows
            = height < 0 ? 0U - static_cast<std::uint32_t>(height) : static_cast<std::uint32_t>(height);
        return PixelSize {header::le32(bytes, 18), rows};
    }
    if (*format == "jpeg")
        return header::jpegSize(bytes);
    return bytes.size() >= 6 ? header::iconSize(bytes) : std::nullopt; // ico, cur
}

// Why a file of these bytes is not decoded, told before any decoder sees it:
// nothing if it is one of the formats and claims a size that may be decoded.
// A JPEG with more scans than a real picture has is not one the game reads.
constexpr std::optional<Status> refusalOfContent(std::string_view bytes)
{
    const std::optional<PixelSize> size = claimedSizeOf(bytes);
    if (!size || (rasterFormatOf(bytes) == "jpeg" && jpegScanCount(bytes, maxJpegScans) > maxJpegScans))
        return Status::NotAPicture;
    if (tooManyPixels(size->width, size->height))
        return Status::TooMuchMemory;
    return std::nullopt;
}

} // namespace tavrolo::reveal

#endif
