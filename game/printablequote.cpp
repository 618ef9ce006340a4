#include "printablequote.h"

#include "utf8sequence.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace tavrolo {

namespace {

// Zero-width characters, marks and the bidirectional embeddings, overrides and isolates.
constexpr bool isFormatControl(std::uint32_t codePoint)
{
    constexpr std::array<std::array<std::uint32_t, 2>, 5> ranges {
        {{0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x2066, 0x2069}, {0xFEFF, 0xFEFF}}};
    // Not std::ranges::any_of: the web build's C++ library (Emscripten 3.1.6's) has none.
    return std::any_of(ranges.begin(), ranges.end(),
        [&](const auto &range) { return codePoint >= range[0] && codePoint <= range[1]; });
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0:
// not UTF-8, or a character that is escaped.
std::size_t utf8SequenceLength(std::string_view text)
{
    const std::optional<Utf8Sequence> sequence = utf8SequenceAt(text);
    if (!sequence)
        return 0;
    const char32_t point = sequence->point;
    // A surrogate has no place in UTF-8. The C1 controls (U+0080 to U+009F)
    // act on a terminal as the C0 ones do; the invisible format and
    // bidirectional controls would hide or reverse what follows them in the warning.
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    if (surrogate || (point >= 0x80 && point <= 0x9F) || isFormatControl(point))
        return 0;
    return sequence->length;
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
