/*
 * Converts between UTF-16 and UTF-8 by way of code points, one at a time. Towards UTF-8, surrogate
 * pairs are joined before their bytes are written; towards UTF-16, points from 0x10000 up are
 * split into pairs again.
 */
#include "utf16text.h"

#include "utf8sequence.h"

#include <cstddef>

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

// The first byte carries the length mark and the top bits, each later byte six more bits: 0x20AC
// becomes E2 82 AC.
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

} // namespace

std::string utf8FromUtf16(std::u16string_view text)
{
    std::string utf8;
    // Three bytes a unit is the most needed, since a pair takes four for its two units.
    utf8.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i then passes
            // over the low half.
            append(utf8, 0x10000 + ((unit - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            append(utf8, unit); // a lone surrogate too, as WTF-8 writes it
        }
    }
    return utf8;
}

std::u16string utf16FromUtf8(std::string_view utf8)
{
    std::u16string text;
    // No sequence gives more units than it has bytes.
    text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        // A byte that starts no character stands for U+FFFD.
        const auto [point, length] = utf8SequenceAt(utf8.substr(at)).value_or(Utf8Sequence {0xFFFD, 1});
        // The fallback's length of 1 keeps the loop moving past a bad byte.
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
