/*
 * Builds and checks both messages, which share one eight-byte opening written by sizes() and read
 * by readSizes(). Each reader passes its own upper bound: the largest box for a request, the
 * requested box for an answer. A message that breaks a rule gives nothing, never a partial result.
 */
#include "picturewire.h"

namespace tavrolo::reveal {

namespace {

void putBigEndian(std::string &bytes, std::uint32_t value)
{
    // Highest byte first: 300 is written as 0, 0, 1, 44.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFFU));
}

std::uint32_t bigEndianAt(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // Without the cast, a signed char of 0x80 or more would extend its sign over the higher bytes.
    for (std::size_t byte = 0; byte < 4; ++byte)
        value = (value << 8U) | static_cast<std::uint8_t>(bytes[at + byte]);
    return value;
}

std::string sizes(PixelSize size)
{
    std::string bytes;
    putBigEndian(bytes, size.width);
    putBigEndian(bytes, size.height);
    return bytes;
}

// The sizes at the start of a message, if both are there and within `largest`.
std::optional<PixelSize> readSizes(std::string_view bytes, PixelSize largest)
{
    if (bytes.size() < sizesBytes)
        return std::nullopt;
    const PixelSize size {bigEndianAt(bytes, 0), bigEndianAt(bytes, 4)};
    if (size.width == 0 || size.height == 0 || size.width > largest.width || size.height > largest.height)
        return std::nullopt;
    return size;
}

std::size_t pixelBytes(PixelSize size)
{
    // Starting from std::size_t keeps the product from being computed in 32 bits.
    return std::size_t {size.width} * size.height * 4;
}

} // namespace

std::string encodeRequest(const WireRequest &request)
{
    return sizes(request.box) + request.fileName;
}

std::optional<WireRequest> decodeRequest(std::string_view bytes, std::size_t longest)
{
    if (bytes.size() > longest)
        return std::nullopt;
    const std::optional<PixelSize> box = readSizes(bytes, {largestBox, largestBox});
    if (!box)
        return std::nullopt;
    WireRequest request {*box, std::string(bytes.substr(sizesBytes))};
    // A zero byte would end the name early wherever it is used as a C string.
    if (request.fileName.empty() || request.fileName.find('\0') != std::string::npos)
        return std::nullopt;
    return request;
}

std::string answerHeader(PixelSize picture)
{
    return sizes(picture);
}

std::size_t largestAnswerBytes(PixelSize box)
{
    return sizesBytes + pixelBytes(box);
}

std::optional<PixelSize> wholeAnswer(std::string_view answer, PixelSize box)
{
    const std::optional<PixelSize> size = readSizes(answer, box);
    // The length must match exactly: a 2 x 1 picture takes 16 bytes, so 15 or 17 are refused.
    if (!size || answer.size() != sizesBytes + pixelBytes(*size))
        return std::nullopt;
    return size;
}

} // namespace tavrolo::reveal
