#ifndef TAVROLO_WIN32_WINDOWSERROR_H
#define TAVROLO_WIN32_WINDOWSERROR_H

#include <windows.h>

#include <stdexcept>
#include <string>

// A Windows call that failed: what the game was doing, and Windows' own words for why.
class WindowsError : public std::runtime_error {
public:
    // `code` is a Win32 error (GetLastError) or an HRESULT.
    WindowsError(const std::string &doing, DWORD code);
};

// GetLastError's reason as a WindowsError.
[[noreturn]] void throwLastError(const std::string &doing);

#endif
