#ifndef TAVROLO_WIN32_HELPERJOB_H
#define TAVROLO_WIN32_HELPERJOB_H

#include "kernelhandle.h"
#include "picturewire.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

// A picture helper's process, started suspended and let run only once it is
// held in a job object to the helper's limits (picturelimits.h): its memory,
// one process, its processor time, and its end with the job. It runs
// with the token it is given: the game's own, lowered where Windows allows.

// The Windows calls that set a job's limits and put a helper in it before it
// runs: Windows' own, or, in the tests, stand-ins that fail as Windows may.
struct JobCalls {
    BOOL(WINAPI *setLimits)(HANDLE job, JOBOBJECTINFOCLASS kind, LPVOID limits, DWORD size) = SetInformationJobObject;
    BOOL(WINAPI *assign)(HANDLE job, HANDLE process) = AssignProcessToJobObject;
};

// A helper running in its job, with its input and output, and no other handle of the game's.
struct PictureHelperProcess {
    KernelHandle job; // ends the helper when it goes
    KernelHandle process;
    KernelHandle input; // the game writes the request here
    KernelHandle output; // and reads the answer here
    DWORD answerRoom = 0; // the answer pipe's room, in bytes
};

// Why no helper runs: it could not be held to its limits, or not be started.
enum class StartFailure : std::uint8_t { NotLimited, NotStarted };

struct StartedHelper {
    std::unique_ptr<PictureHelperProcess> helper; // null when it failed
    StartFailure failure = StartFailure::NotStarted;
};

// Starts the helper program in its job, in the program's own folder, its
// answer pipe with room for a picture the size of `box`.
[[nodiscard]] StartedHelper startHelperInItsJob(
    const std::wstring &program, HANDLE token, const JobCalls &calls, tavrolo::PixelSize box);

// Whether the helper is there and still waiting for its request.
[[nodiscard]] bool stillWaiting(const std::unique_ptr<PictureHelperProcess> &helper);

// The game's own token without its privileges, at low integrity, so that the
// helper can read what the game can but write almost nowhere. None where
// Windows does not allow it: the helper then runs as the game does.
[[nodiscard]] KernelHandle loweredToken();

// The folder a program is in, with its last separator; none if the name has no folder.
[[nodiscard]] std::wstring folderOf(const std::wstring &program);

// A process ended by its job's processor time limit ends with this status.
inline constexpr DWORD outOfProcessorTime = ERROR_NOT_ENOUGH_QUOTA;

#endif
