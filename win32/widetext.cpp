#include "widetext.h"

#include "utf16text.h"

// One pair of converters for every text, in WTF-8: a name with a lone
// surrogate, which Windows allows, goes to UTF-8 and back unchanged.
std::wstring widen(std::string_view utf8)
{
    const std::u16string wide = tavrolo::utf16FromUtf8(utf8);
    return {wide.begin(), wide.end()};
}

std::string narrow(std::wstring_view utf16)
{
    return tavrolo::utf8FromUtf16(std::u16string(utf16.begin(), utf16.end()));
}

std::string windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}
