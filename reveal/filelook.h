#ifndef TAVROLO_REVEAL_FILELOOK_H
#define TAVROLO_REVEAL_FILELOOK_H

#include "keptpictures.h"
#include "picturelimits.h"

#include <cstdint>
#include <optional>

namespace tavrolo::reveal {

// What one look at a reveal file found, without reading it.
struct FileLook {
    std::optional<Status> refusal; // why it is not read at all: missing, a folder ...
    FileStamp stamp; // otherwise, which file it is and when it last changed
    std::int64_t atNs = 0; // when it was looked at, by the file times' clock
};

} // namespace tavrolo::reveal

#endif
