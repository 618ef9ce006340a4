#ifndef TAVROLO_FRONTENDSHARED_UTF16TEXT_H
#define TAVROLO_FRONTENDSHARED_UTF16TEXT_H

#include <string>
#include <string_view>

namespace tavrolo {

// UTF-16 text (a Windows name) in UTF-8. A surrogate without its pair, which
// a Windows file name may hold, is written as its own three bytes (WTF-8):
// nothing is dropped or replaced, and the warnings show such bytes escaped.
// Never throws but for want of memory.
std::string utf8FromUtf16(std::u16string_view text);

// The other way: UTF-8, or WTF-8 with its lone surrogates, back to the UTF-16
// it came from. A byte that is not part of a sequence becomes U+FFFD.
std::u16string utf16FromUtf8(std::string_view utf8);

} // namespace tavrolo

#endif
