#ifndef TAVROLO_REVEAL_WINDOWS_REVEALFILERULES_H
#define TAVROLO_REVEAL_WINDOWS_REVEALFILERULES_H

#include "picturelimits.h"

#include <windows.h>

#include <optional>
#include <string>

// Which reveal files are refused before they are opened, as the game and its
// picture helper both tell them.
namespace tavrolo::wic {

// The status a failed Windows call on a reveal file gives.
[[nodiscard]] picturehelper::Status statusOfError(DWORD error);

// Why the file of that name is not read at all (there is none, it is a
// folder), or nothing if it may be opened.
[[nodiscard]] std::optional<picturehelper::Status> refusedByItsName(const std::wstring &fileName);

} // namespace tavrolo::wic

#endif
