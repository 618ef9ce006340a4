#ifndef TAVROLO_REVEAL_LINUX_REVEALFILERULES_H
#define TAVROLO_REVEAL_LINUX_REVEALFILERULES_H

#include "picturelimits.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>

// Which files may be read as reveal pictures, from what stat says of them. The
// game looks at each file's name with these rules before it asks a helper, and
// the helper again at the file it opens.
namespace tavrolo::reveal {

// What a failed look at or opening of the file means for it.
constexpr Status statusFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return Status::Missing;
    case EACCES:
    case EPERM: return Status::PermissionDenied;
    case EISDIR: return Status::Folder;
    case ENXIO:
    case ENODEV:
    case EWOULDBLOCK: return Status::NotRegularFile;
    case ENOMEM: return Status::TooMuchMemory;
    default: return Status::ReadError;
    }
}

// Why a file may not be read: only a regular file within the size bound, and
// not empty, may.
constexpr std::optional<Status> refusalOf(const struct stat &info)
{
    if (S_ISDIR(info.st_mode))
        return Status::Folder;
    if (!S_ISREG(info.st_mode))
        return Status::NotRegularFile;
    return refusalOfSize(info.st_size);
}

} // namespace tavrolo::reveal

#endif
