/*
 * Turns a Windows error code into exception text: what was being done, the system's message and
 * the code itself.
 */
#include "windowserror.h"

#include "widetext.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

std::string describe(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0,
            nullptr); // NOLINT: FORMAT_MESSAGE_ALLOCATE_BUFFER hands back a pointer there
    std::wstring_view words(text, length);
    // System messages commonly end in a full stop and a line break, which would otherwise stand
    // before the code in brackets. When no message is found, the length is 0 and the loop does
    // nothing.
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.'))
        words.remove_suffix(1);
    std::string described = words.empty() ? std::string("an unknown error") : narrow(words);
    LocalFree(text);
    // Ten characters and the closing zero fit: code 5 becomes 0x00000005.
    std::array<char, 16> number {};
    std::snprintf(number.data(), number.size(), "0x%08lx", static_cast<unsigned long>(code));
    return described + " (" + number.data() + ")";
}

} // namespace

WindowsError::WindowsError(const std::string &doing, DWORD code) : std::runtime_error(doing + ": " + describe(code))
{
}

void throwLastError(const std::string &doing)
{
    throw WindowsError(doing, GetLastError());
}
