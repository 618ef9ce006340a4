// The reveal worker's judge of a picture file, under the helpers' own bounds
// and in their terms: what the server's answer says of the file, whether it
// is too large to read, which of the six formats it is (told by content with
// the helpers' own reader) and whether the size its header claims is too
// large to decode. Each judgement is the helper's exit status
// (picturelimits.h), which the game words as the desktop does. Built into a
// small module of its own, with no imports, that the worker instantiates.

#include "picturelimits.h"
#include "rasterheader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using tavrolo::reveal::Status;

// The whole of a file that may be read.
std::array<char, tavrolo::reveal::maxFileBytes> file {};

constexpr int code(Status status)
{
    return static_cast<int>(status);
}

} // namespace

extern "C" {

// Where the worker puts the file, and how much fits.
__attribute__((export_name("file"))) char *fileBytes()
{
    return file.data();
}
__attribute__((export_name("room"))) std::uint32_t room()
{
    return file.size();
}

// The most bytes of a file that are read.
__attribute__((export_name("mostBytes"))) double mostBytes()
{
    return static_cast<double>(tavrolo::reveal::maxFileBytes);
}

// 0 if a file of `length` bytes may be read, else why not.
__attribute__((export_name("judgeLength"))) int judgeLength(double length)
{
    return length > static_cast<double>(tavrolo::reveal::maxFileBytes) ? code(Status::TooLarge) : 0;
}

// What the server's answer says of the file, before its body is read: 0 if
// it is to be read, else why not. `length` is what the answer says the file
// holds, below 0 if it says nothing.
__attribute__((export_name("judgeAnswer"))) int judgeAnswer(int httpStatus, double length)
{
    if (httpStatus == 404 || httpStatus == 410)
        return code(Status::Missing);
    if (httpStatus == 401 || httpStatus == 403)
        return code(Status::PermissionDenied);
    if (httpStatus < 200 || httpStatus > 299)
        return code(Status::ReadError);
    return judgeLength(length);
}

// 0 if the `length` bytes put in file() are a picture the game may decode,
// else why not.
__attribute__((export_name("examine"))) int examine(std::uint32_t length)
{
    const std::string_view bytes(file.data(), length < file.size() ? length : file.size());
    const auto refusal = tavrolo::reveal::refusalOfContent(bytes);
    return refusal ? code(*refusal) : 0;
}

// Why a file could not be used when the browser could not decode it, or could
// not read it to its end.
__attribute__((export_name("notAPicture"))) int notAPicture()
{
    return code(Status::NotAPicture);
}
__attribute__((export_name("readError"))) int readError()
{
    return code(Status::ReadError);
}
}
