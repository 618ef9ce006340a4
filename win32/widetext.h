#ifndef TAVROLO_WIN32_WIDETEXT_H
#define TAVROLO_WIN32_WIDETEXT_H

#include <string>
#include <string_view>

// The game's texts are UTF-8; Windows' wide functions take UTF-16.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

#endif
