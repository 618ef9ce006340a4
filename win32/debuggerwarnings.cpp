#include "debuggerwarnings.h"

#include "widetext.h"

#include <windows.h>

void DebuggerWarnings::warn(const std::string &line)
{
    const std::string text = line + '\n';
    OutputDebugStringW(widen(text).c_str());
    const HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
    if (standardError != nullptr && standardError != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        // A standard error that cannot take the line (closed, full) loses it; the game goes on.
        WriteFile(standardError, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}
