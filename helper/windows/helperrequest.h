#ifndef TAVROLO_HELPER_WINDOWS_HELPERREQUEST_H
#define TAVROLO_HELPER_WINDOWS_HELPERREQUEST_H

#include "picturewire.h"

#include <windows.h>

#include <optional>

// The picture helper's reading of the game's request: to the end of its
// input, however long a path Windows allows, and nothing if it is longer.
[[nodiscard]] std::optional<tavrolo::reveal::WireRequest> readHelperRequest(HANDLE input);

#endif
