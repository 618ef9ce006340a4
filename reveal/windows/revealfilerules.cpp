#include "revealfilerules.h"

using tavrolo::picturehelper::Status;

namespace tavrolo::wic {

Status statusOfError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return Status::Missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return Status::PermissionDenied;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return Status::TooMuchMemory;
    default: return Status::ReadError;
    }
}

std::optional<Status> refusedByItsName(const std::wstring &fileName)
{
    // A folder is named as such; opening one as a file would only say "access denied".
    const DWORD attributes = GetFileAttributesW(fileName.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return statusOfError(GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Status::Folder;
    return std::nullopt;
}

} // namespace tavrolo::wic
