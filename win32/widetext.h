#ifndef TAVROLO_WIN32_WIDETEXT_H
#define TAVROLO_WIN32_WIDETEXT_H

#include <windows.h>

#include <string>
#include <string_view>

// The game's texts are UTF-8; Windows' wide functions take UTF-16. A lone
// surrogate in a Windows name is kept both ways (WTF-8, as utf16text.h says).
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A window's text (a control's caption, a window's title), in UTF-8.
std::string windowText(HWND window);

#endif
