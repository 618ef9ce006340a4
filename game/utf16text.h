#ifndef TAVROLO_GAME_UTF16TEXT_H
#define TAVROLO_GAME_UTF16TEXT_H

#include <string>
#include <string_view>

namespace tavrolo {

// UTF-16 text (a Windows name) in UTF-8. A surrogate without its pair, which
// a Windows file name may hold, is written as its own three bytes (WTF-8):
// nothing is dropped or replaced, and the warnings show such bytes escaped.
// Never throws but for want of memory.
std::string utf8FromUtf16(std::u16string_view text);

} // namespace tavrolo

#endif
