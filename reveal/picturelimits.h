#ifndef TAVROLO_REVEAL_PICTURELIMITS_H
#define TAVROLO_REVEAL_PICTURELIMITS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a reveal picture may cost, and the reasons a file is refused, in the
// player's words. Standard C++ only: the Windows program's helper keeps the
// same bounds, and the Windows program says the same.
namespace tavrolo::reveal {

// A file larger than this is not read.
inline constexpr std::int64_t maxFileBytes = 8LL * 1024 * 1024;
// The decoded picture, at four bytes a pixel.
inline constexpr std::int64_t maxPictureBytes = 16LL * 1024 * 1024;
// The most scans a progressive JPEG may have, where no helper's processor
// time limit stops its decoding (the web page's decoder): real encoders write
// at most a few dozen, and the decoder's work grows with each.
inline constexpr std::size_t maxJpegScans = 100;
// Memory the helper may take on top of what it holds when it starts: the
// file, the picture and the decoder's own work.
inline constexpr std::int64_t memoryBudgetBytes = 40LL * 1024 * 1024;
// The address space the helper may take from its start until it is asked,
// when its limit falls to what it then holds and the budget: a waiting helper
// holds about 80 MiB, most of it libraries mapped but not read.
inline constexpr std::int64_t startAddressSpaceBytes = 256LL * 1024 * 1024;
// Processor time the helper may use in all, its start included.
inline constexpr int cpuSeconds = 1;
// How long the game waits for an answer once it has asked.
inline constexpr int deadlineMilliseconds = 500;

// How long a reader of pictures (a helper, or the page's worker) still
// starting when a reveal needs it may take to become ready: as long again as
// the deadline in force (the game's, or a test's). One not ready by then was
// not started, which says nothing of the file: nothing is kept of it.
constexpr int startBudgetMilliseconds(int deadlineInForce)
{
    return deadlineInForce;
}

// Whether a picture of that size would take more than a picture may. It
// divides rather than multiplies: a header may claim sizes whose product
// overflows.
constexpr bool tooManyPixels(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width > maxPictureBytes / 4 / height;
}

// What became of a file: the helper's exit status.
enum class Status : std::uint8_t {
    Decoded = 0,
    BadRequest = 64,
    Missing,
    PermissionDenied,
    Folder,
    NotRegularFile,
    TooLarge,
    NotAPicture,
    TooMuchMemory,
    ReadError,
    NotLimited, // the helper's limits could not be set: it did not read the file
    NotConfined, // the helper could not wall itself in, and decoded nothing
    NotWritten, // the helper could not write its answer to the game
};
inline constexpr Status lastStatus = Status::NotWritten;

// Why a file of that many bytes is not read, known by its size alone, with
// no helper and no clock: an empty file is no picture, and one over the
// bound is too large.
constexpr std::optional<Status> refusalOfSize(std::int64_t bytes)
{
    if (bytes == 0)
        return Status::NotAPicture;
    if (bytes > maxFileBytes)
        return Status::TooLarge;
    return std::nullopt;
}

// Why the file could not be used, as the player's warning says it.
constexpr std::string_view reason(Status status)
{
    switch (status) {
    case Status::Decoded: return {};
    case Status::BadRequest: return "the picture helper did not understand the game's request";
    case Status::Missing: return "there is no such file";
    case Status::PermissionDenied: return "permission to read it is denied";
    case Status::Folder: return "it is a folder, not a picture";
    case Status::NotRegularFile: return "it is not a regular file (a pipe, a device or a socket)";
    case Status::TooLarge:
        static_assert(maxFileBytes == 8LL * 1024 * 1024, "the reason names the bound");
        return "it is larger than 8 MiB";
    case Status::NotAPicture: return "it is not a picture the game can read";
    case Status::TooMuchMemory: return "decoding it needs more memory than a picture may take";
    case Status::ReadError: return "it could not be read";
    case Status::NotLimited: return "the picture helper could not be held to its limits";
    case Status::NotConfined: return "the picture could not be read safely on this system";
    case Status::NotWritten: return "the picture helper could not write its answer to the game";
    }
    return "the picture helper failed";
}

// What became of a helper that gave no answer of its own. (One that gave no
// answer within its deadline is said by pastTheDeadline(), which names it.)
enum class HelperFailure : std::uint8_t {
    OutOfProcessorTime, // its processor time ran out, and its limit ended it
    Crashed,
    AnswerTooLarge, // more than a picture the size of the box
    AnswerNotWhole,
};

constexpr std::string_view reason(HelperFailure failure)
{
    switch (failure) {
    case HelperFailure::OutOfProcessorTime: return "decoding it took longer than the picture helper may take";
    case HelperFailure::Crashed: return "decoding it made the picture helper crash";
    case HelperFailure::AnswerTooLarge:
        return "the picture helper answered with more than a picture the size of the box";
    case HelperFailure::AnswerNotWhole: return "the picture helper's answer was not a whole picture";
    }
    return "the picture helper failed";
}

// No answer came within the deadline in force (the game's, or a test's), and the game ended the helper.
inline std::string pastTheDeadline(int deadlineMilliseconds)
{
    return "decoding it took longer than " + std::to_string(deadlineMilliseconds) + " ms";
}

// The game itself had no memory for the picture a helper sent it.
inline constexpr std::string_view gameOutOfMemory = "the game had too little memory left for the picture";

// The helper's program (its name already quoted for the player) could not be started.
inline std::string helperNotStarted(std::string_view quotedProgram)
{
    return "the picture helper " + std::string(quotedProgram) + " could not be started";
}

} // namespace tavrolo::reveal

#endif
