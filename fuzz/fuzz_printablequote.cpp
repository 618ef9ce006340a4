// A name quoted for a warning line: whatever its bytes, the quote is valid
// UTF-8 with no control character, no character that turns the text's
// direction and no double quote but the two around it.

#include "printablequote.h"
#include "utf8sequence.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool unsafe(char32_t point)
{
    return point < 0x20 || (point >= 0x7F && point < 0xA0) || (point >= 0x200B && point <= 0x200F)
        || (point >= 0x202A && point <= 0x202E) || (point >= 0x2060 && point <= 0x2064)
        || (point >= 0x2066 && point <= 0x2069) || point == 0xFEFF || (point >= 0xD800 && point <= 0xDFFF);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string quoted = tavrolo::printableQuote(std::string_view(reinterpret_cast<const char *>(data), size));
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        std::abort();
    const std::string_view inside = std::string_view(quoted).substr(1, quoted.size() - 2);
    bool escaped = false;
    for (std::string_view rest = inside; !rest.empty();) {
        const auto sequence = tavrolo::utf8SequenceAt(rest);
        if (!sequence || unsafe(sequence->point) || (sequence->point == '"' && !escaped))
            std::abort();
        escaped = !escaped && sequence->point == '\\';
        rest.remove_prefix(sequence->length);
    }
    if (escaped)
        std::abort(); // a lone backslash would escape the closing quote
    return 0;
}
