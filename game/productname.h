#ifndef TAVROLO_GAME_PRODUCTNAME_H
#define TAVROLO_GAME_PRODUCTNAME_H

#include <string_view>

namespace tavrolo {

// The name the game goes by: the title of its outcome box, which the game
// gives none of its own, and the name its warnings begin with. The build
// defines it from the project's.
inline constexpr std::string_view productName = TAVROLO_PRODUCT_NAME;

} // namespace tavrolo

#endif
