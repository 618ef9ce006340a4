#include "printablequote.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tavrolo {

namespace {

// Zero-width characters, marks and the bidirectional embeddings, overrides and isolates.
constexpr bool isFormatControl(std::uint32_t codePoint)
{
    constexpr std::array<std::array<std::uint32_t, 2>, 5> ranges {
        {{0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x2066, 0x2069}, {0xFEFF, 0xFEFF}}};
    return std::ranges::any_of(
        ranges, [&](const auto &range) { return codePoint >= range[0] && codePoint <= range[1]; });
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0:
// not UTF-8, or a character that is escaped.
std::size_t utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07U;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80)
            return 0;
        codePoint = (codePoint << 6U) | (byte(i) & 0x3FU);
    }
    constexpr std::array<std::uint32_t, 5> smallest {0, 0, 0x80, 0x800, 0x10000};
    const bool overlong = codePoint < smallest.at(length);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF)
        return 0;
    // The C1 controls (U+0080 to U+009F) act on a terminal as the C0 ones do;
    // the invisible format and bidirectional controls would hide or reverse
    // what follows them in the warning.
    if ((codePoint >= 0x80 && codePoint <= 0x9F) || isFormatControl(codePoint))
        return 0;
    return length;
}

void appendHexEscape(std::string &out, std::uint8_t byte)
{
    constexpr std::string_view digits = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4U];
    out += digits[byte & 0x0FU];
}

} // namespace

std::string printableQuote(std::string_view text)
{
    std::string out = "\"";
    while (!text.empty()) {
        const char c = text.front();
        const std::size_t length = utf8SequenceLength(text);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (length == 1 && static_cast<std::uint8_t>(c) >= 0x20 && c != 0x7F) {
            out += c;
        } else if (length > 1) {
            out += text.substr(0, length);
            text.remove_prefix(length - 1);
        } else {
            appendHexEscape(out, static_cast<std::uint8_t>(c)); // a control character, or not UTF-8
        }
        text.remove_prefix(1);
    }
    out += '"';
    return out;
}

} // namespace tavrolo
