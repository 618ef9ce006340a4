#ifndef TAVROLO_REVEAL_WINDOWS_REVEALFILERULES_H
#define TAVROLO_REVEAL_WINDOWS_REVEALFILERULES_H

#include "filelook.h"
#include "kernelhandle.h"
#include "picturelimits.h"

#include <windows.h>

#include <cstdint>
#include <string>

// How the game and its picture helper both open a reveal file and look at it
// before it is read, by Windows' own calls.
namespace tavrolo::reveal {

// The status a failed Windows call on a reveal file gives.
[[nodiscard]] Status statusOfError(DWORD error);

// Opens a reveal file by its name for `access` (FILE_READ_ATTRIBUTES to look
// at it, GENERIC_READ to read it), sharing it with whoever writes it. A folder
// opens too, so that it is refused as a folder rather than as access denied.
// Null when it cannot be opened, with Windows' reason in GetLastError().
[[nodiscard]] KernelHandle openRevealFile(const std::wstring &path, DWORD access);

// Now, by the file times' clock (nanoseconds since 1970): a file written
// after this has times no earlier.
[[nodiscard]] std::int64_t fileClockNowNs();

// One look at an open reveal file: why it is not read (a folder, no file on
// a disk, empty or too large), or which file it is and when its contents and
// its record last changed. The look's time is the caller's to give.
[[nodiscard]] FileLook lookAtOpenFile(HANDLE file);

} // namespace tavrolo::reveal

#endif
