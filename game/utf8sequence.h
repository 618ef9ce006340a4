#ifndef TAVROLO_GAME_UTF8SEQUENCE_H
#define TAVROLO_GAME_UTF8SEQUENCE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// One character read from UTF-8 (or WTF-8) text: how the warnings' quoting
// and the conversion of names to UTF-16 both read a name.
namespace tavrolo {

struct Utf8Sequence {
    char32_t point;
    std::size_t length; // in bytes
};

// The character at the start of `text`, if its bytes are one: a lead byte and
// its continuation bytes, no more of them than the character needs, at most
// U+10FFFF. A surrogate is read like any other (WTF-8 writes a lone one so):
// whoever must not have one refuses it.
constexpr std::optional<Utf8Sequence> utf8SequenceAt(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return Utf8Sequence {lead, 1};
    std::size_t length = 0;
    char32_t point = 0;
    if ((lead & 0xE0U) == 0xC0) {
        length = 2;
        point = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0) {
        length = 3;
        point = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0) {
        length = 4;
        point = lead & 0x07U;
    } else {
        return std::nullopt;
    }
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80)
            return std::nullopt;
        point = (point << 6U) | (byte(i) & 0x3FU);
    }
    constexpr std::array<char32_t, 5> smallest {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest.at(length) || point > 0x10FFFF)
        return std::nullopt;
    return Utf8Sequence {point, length};
}

} // namespace tavrolo

#endif
