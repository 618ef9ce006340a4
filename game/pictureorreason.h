#ifndef TAVROLO_GAME_PICTUREORREASON_H
#define TAVROLO_GAME_PICTUREORREASON_H

#include <string>

namespace tavrolo {

// What reading a picture gave, on any front end and in whatever holds its
// pixels there: the picture, or the reason it could not be used.
template<typename Picture> struct PictureOrReason {
    Picture picture {};
    std::string failure {}; // empty when there is a picture

    [[nodiscard]] bool failed() const { return !failure.empty(); }
};

} // namespace tavrolo

#endif
