#ifndef TAVROLO_TESTS_WIN32_WINDOWREADING_H
#define TAVROLO_TESTS_WIN32_WINDOWREADING_H

// What a test reads off a window beside its text (widetext.h): its class, the
// text of a message box, its client area, and a process's windows.

#include "widetext.h"

#include <windows.h>

#include <array>
#include <string>

namespace tavrolo::test {

inline std::string className(HWND window)
{
    std::array<wchar_t, 64> name {};
    GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    return narrow(name.data());
}

inline bool isMessageBox(HWND window)
{
    return className(window) == "#32770";
}

// A message box's text: that of its static control that has any.
inline std::string messageBoxText(HWND box)
{
    std::string text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM found) -> BOOL {
            if (className(child) != "Static" || GetWindowTextLengthW(child) == 0)
                return TRUE;
            *reinterpret_cast<std::string *>(found) = windowText(child);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

// A visible top-level window of that process that passes `wanted`, if there is one.
template<typename Wanted> HWND topLevelWindow(DWORD process, Wanted wanted)
{
    struct Search {
        DWORD process = 0;
        Wanted wanted;
        HWND found = nullptr;
    } search {process, wanted};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto &search = *reinterpret_cast<Search *>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != search.process || IsWindowVisible(window) == 0 || !search.wanted(window))
                return TRUE;
            search.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline SIZE clientSize(HWND window)
{
    RECT inside {};
    GetClientRect(window, &inside);
    return {inside.right, inside.bottom};
}

} // namespace tavrolo::test

#endif
