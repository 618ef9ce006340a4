/*
 * Converts text between UTF-16 and UTF-8 one code point at a time, in both directions. Towards
 * UTF-8, surrogate pairs are joined before their bytes are written; towards UTF-16, each sequence
 * is decoded and split into a pair where it needs one. Lone surrogates pass both ways, so UTF-16
 * text survives the round trip, while malformed UTF-8 comes back as U+FFFD.
 */
#include "utf16text.h"

#include <cstddef>
#include <utility>

namespace tavrolo {

namespace {

constexpr bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void append(std::string &utf8, char32_t point)
{
    const auto byte = [&utf8](char32_t bits) { utf8.push_back(static_cast<char>(bits)); };
    if (point < 0x80) {
        byte(point);
    } else if (point < 0x800) {
        byte(0xC0 | (point >> 6));
        byte(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        byte(0xE0 | (point >> 12));
        byte(0x80 | ((point >> 6) & 0x3F));
        byte(0x80 | (point & 0x3F));
    } else {
        byte(0xF0 | (point >> 18));
        byte(0x80 | ((point >> 12) & 0x3F));
        byte(0x80 | ((point >> 6) & 0x3F));
        byte(0x80 | (point & 0x3F));
    }
}

// The code point of the sequence at `at`, and its length; U+FFFD and 1 for a
// byte that starts none, or a sequence cut short or written longer than needed.
std::pair<char32_t, std::size_t> decodeAt(std::string_view utf8, std::size_t at)
{
    // Length 1 skips only the lead byte, so decoding resumes at the next one: E2 41 gives U+FFFD,
    // then "A".
    constexpr std::pair<char32_t, std::size_t> replacement {0xFFFD, 1};
    const auto lead = static_cast<unsigned char>(utf8[at]);
    std::size_t length = 0;
    char32_t point = 0;
    char32_t smallest = 0;
    if (lead < 0x80)
        return {lead, 1};
    if ((lead & 0xE0U) == 0xC0) {
        length = 2;
        point = lead & 0x1FU;
        smallest = 0x80;
    } else if ((lead & 0xF0U) == 0xE0) {
        length = 3;
        point = lead & 0x0FU;
        smallest = 0x800;
    } else if ((lead & 0xF8U) == 0xF0) {
        length = 4;
        point = lead & 0x07U;
        smallest = 0x10000;
    } else {
        return replacement;
    }
    // Must come before the loop, which reads up to length - 1 bytes past the lead.
    if (at + length > utf8.size())
        return replacement;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[at + i]);
        if ((next & 0xC0U) != 0x80)
            return replacement;
        point = (point << 6U) | (next & 0x3FU);
    }
    // C0 80 decodes to 0, below 0x80, and is refused; F4 90 80 80 gives 0x110000, past the last
    // code point.
    if (point < smallest || point > 0x10FFFF)
        return replacement;
    return {point, length};
}

} // namespace

std::string utf8FromUtf16(std::u16string_view text)
{
    std::string utf8;
    // An upper bound: a single unit takes at most three bytes, a pair four for its two units.
    utf8.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600,
            // written as F0 9F 98 80.
            append(utf8, 0x10000 + ((unit - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            append(utf8, unit); // a lone surrogate too, as WTF-8 writes it
        }
    }
    return utf8;
}

} // namespace tavrolo

namespace tavrolo {

std::u16string utf16FromUtf8(std::string_view utf8)
{
    std::u16string text;
    // Enough for any input, as no sequence gives more units than it has bytes.
    text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto [point, length] = decodeAt(utf8, at);
        // The length is at least 1, even for a bad byte, so the loop ends.
        at += length;
        if (point < 0x10000) {
            text.push_back(static_cast<char16_t>(point)); // a lone surrogate too
        } else {
            text.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10U)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FFU)));
        }
    }
    return text;
}

} // namespace tavrolo
