#include "warningstream.h"

#include "widetext.h"

#include <windows.h>

WarningStream::WarningStream() : std::ostream(&m_buffer)
{
}

int WarningStream::LineBuffer::sync()
{
    const std::string text = str();
    str(std::string());
    if (text.empty())
        return 0;
    OutputDebugStringW(::widen(text).c_str()); // ::, not the stream's own widen()
    const HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
    if (standardError != nullptr && standardError != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        // A standard error that cannot take the line (closed, full) loses it; the game goes on.
        WriteFile(standardError, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    return 0;
}
