/*
 * Puts what Windows says of a reveal file into the Status and FileLook terms the reveal's rules
 * use. A look is taken through an open handle, so it describes the file that was opened even if
 * its name has since passed to another. File times and the current time go through one conversion,
 * so the two can be compared.
 */
#include "revealfilerules.h"

namespace tavrolo::reveal {

namespace {

// A file time, 100 ns since 1601, as nanoseconds since 1970: the file times' clock of FileStamp.
std::int64_t nanosecondsSince1970(LONGLONG fileTime)
{
    constexpr LONGLONG from1601To1970 = 116'444'736'000'000'000;
    // Subtracting first matters: today's file times multiplied by 100 would overflow 64 bits. One
    // tick past 1970 gives 100, and earlier times come out negative.
    return (fileTime - from1601To1970) * 100;
}

} // namespace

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

std::int64_t fileClockNowNs()
{
    FILETIME now {};
    GetSystemTimePreciseAsFileTime(&now);
    return nanosecondsSince1970(static_cast<LONGLONG>((ULONGLONG {now.dwHighDateTime} << 32) | now.dwLowDateTime));
}

KernelHandle openRevealFile(const std::wstring &path, DWORD access)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS Windows would not open a folder. FILE_SHARE_DELETE lets
    // others rename or delete the file meanwhile.
    return KernelHandle(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

FileLook lookAtOpenFile(HANDLE file)
{
    FileLook look;
    BY_HANDLE_FILE_INFORMATION record {};
    FILE_BASIC_INFO times {};
    if (GetFileInformationByHandle(file, &record) == 0
        || GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof(times)) == 0) {
        // The second call is skipped if the first fails, so the error belongs to the call that
        // failed. The stamp is left unfilled.
        look.refusal = statusOfError(GetLastError());
        return look;
    }
    const auto size = static_cast<std::int64_t>((ULONGLONG {record.nFileSizeHigh} << 32) | record.nFileSizeLow);
    // Folders come first because GetFileType() reports them as disk files too.
    if ((record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        look.refusal = Status::Folder;
    else if (GetFileType(file) != FILE_TYPE_DISK) // a pipe or a device could make the reader wait
        look.refusal = Status::NotRegularFile;
    else
        look.refusal = refusalOfSize(size);
    // Filled in for a refused file as well. ChangeTime, which the first record lacks, also moves
    // when only attributes change.
    look.stamp = {.device = record.dwVolumeSerialNumber,
        .inode = (std::uint64_t {record.nFileIndexHigh} << 32) | record.nFileIndexLow,
        .size = size,
        .modifiedNs = nanosecondsSince1970(times.LastWriteTime.QuadPart),
        .changedNs = nanosecondsSince1970(times.ChangeTime.QuadPart)};
    return look;
}

} // namespace tavrolo::reveal
