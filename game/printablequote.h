#ifndef TAVROLO_GAME_PRINTABLEQUOTE_H
#define TAVROLO_GAME_PRINTABLEQUOTE_H

#include <string>
#include <string_view>

namespace tavrolo {

// `text` in double quotes, safe to print on a line of its own: valid UTF-8
// is kept, while control characters, bytes that are not UTF-8, backslashes and
// double quotes are escaped (\n, \x1b, \", ...), so that a name cannot end the
// line, move the cursor or close the quotes early.
std::string printableQuote(std::string_view text);

} // namespace tavrolo

#endif
