// Names between UTF-8 (or WTF-8) and Windows' UTF-16: any UTF-16 comes
// back from WTF-8 unit for unit, lone surrogates too; any bytes read as
// UTF-8 come back as they were wherever they were whole sequences.

#include "utf16text.h"
#include "utf8sequence.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    bool wholeSequences = true;
    for (std::string_view rest = bytes; !rest.empty();) {
        const auto sequence = tavrolo::utf8SequenceAt(rest);
        if (sequence
            && (sequence->length == 0 || sequence->length > 4 || sequence->length > rest.size()
                || sequence->point > 0x10FFFF))
            std::abort();
        wholeSequences = wholeSequences && sequence.has_value();
        rest.remove_prefix(sequence ? sequence->length : 1);
    }
    const std::u16string wide = tavrolo::utf16FromUtf8(bytes);
    if (wholeSequences && tavrolo::utf8FromUtf16(wide) != bytes) {
        // Whole sequences come back as they were, but for a surrogate pair
        // written as two sequences, which UTF-16 cannot tell from one character.
        if (tavrolo::utf16FromUtf8(tavrolo::utf8FromUtf16(wide)) != wide)
            std::abort();
    }

    std::u16string units(size / 2, u'\0');
    for (std::size_t unit = 0; unit < units.size(); ++unit)
        units[unit] = static_cast<char16_t>(data[2 * unit] | (data[2 * unit + 1] << 8U));
    if (tavrolo::utf16FromUtf8(tavrolo::utf8FromUtf16(units)) != units)
        std::abort();
    return 0;
}
