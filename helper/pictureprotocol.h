#ifndef TAVROLO_HELPER_PICTUREPROTOCOL_H
#define TAVROLO_HELPER_PICTUREPROTOCOL_H

#include <cstdint>
#include <string_view>

// What the game and its picture helper say to each other. The game writes a
// request to the helper's standard input and closes it; the helper answers
// with its exit status and, when it decoded the picture, the pixels on its
// standard output.
//
// Request:  quint32 box width, quint32 box height (device pixels), then the
//           file name's bytes to the end of the stream (QDataStream order).
// Answer:   quint32 width, quint32 height, then width x height pixels of
//           QImage::Format_ARGB32_Premultiplied, row after row. The picture
//           is never larger than the box: a larger one comes back scaled to
//           the box, which is what the box would have shown of it.
namespace tavrolo::picturehelper {

// What a reveal picture may cost. A file larger than this is not read.
inline constexpr std::int64_t maxFileBytes = 8LL * 1024 * 1024;
// The decoded picture, at four bytes a pixel.
inline constexpr std::int64_t maxPictureBytes = 16LL * 1024 * 1024;
// Memory the helper may take on top of what it holds when it starts: the
// file, the picture and the decoder's own work.
inline constexpr std::int64_t memoryBudgetBytes = 40LL * 1024 * 1024;
// Processor time the helper may use in all, its start included.
inline constexpr int cpuSeconds = 1;
// How long the game waits for an answer once it has asked.
inline constexpr int deadlineMilliseconds = 500;
// The longest request the helper reads: a file name fits well within it.
inline constexpr int maxRequestBytes = 4096;

// The helper's exit status: what became of the file.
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
};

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
    }
    return "the picture helper failed";
}

} // namespace tavrolo::picturehelper

#endif
