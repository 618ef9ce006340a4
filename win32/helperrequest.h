#ifndef TAVROLO_WIN32_HELPERREQUEST_H
#define TAVROLO_WIN32_HELPERREQUEST_H

#include "picturewire.h"

#include <windows.h>

#include <optional>

// The picture helper's reading of the game's request: to the end of its
// input, however long a path Windows allows, and nothing if it is longer.
[[nodiscard]] std::optional<tavrolo::picturehelper::WireRequest> readHelperRequest(HANDLE input);

#endif
