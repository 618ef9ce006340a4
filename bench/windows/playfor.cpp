// Plays a program for a while as a player who keeps the fist would: starts it
// in the current folder, closes each message box it opens with Return, and
// closes its window after that many seconds. What the program costs is
// measured from outside (bench/windows/playcost.py).
//
//   playfor PATH\TO\PROGRAM.exe SECONDS [ARGUMENT]

#include "windowreading.h"

#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3 && argc != 4) {
        std::fputs("usage: playfor PATH\\TO\\PROGRAM.exe SECONDS [ARGUMENT]\n", stderr);
        return 2;
    }
    const std::wstring program = argv[1];
    const ULONGLONG playFor = std::stoul(argv[2]) * 1000ULL;
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION played {};
    std::wstring commandLine = L"\"" + program + L"\"";
    if (argc == 4)
        commandLine += L" " + std::wstring(argv[3]);
    if (CreateProcessW(
            program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &played)
        == 0) {
        std::fputs("the program could not be started\n", stderr);
        return 1;
    }
    WaitForInputIdle(played.hProcess, 10000);
    const auto box = [&] { return tavrolo::test::topLevelWindow(played.dwProcessId, tavrolo::test::isMessageBox); };
    const ULONGLONG until = GetTickCount64() + playFor;
    while (GetTickCount64() < until) {
        if (const HWND open = box())
            PostMessageW(open, WM_KEYDOWN, VK_RETURN, 0);
        Sleep(5);
    }
    // Closed between turns, as a player would: the box first, if one is open.
    for (int look = 0; look < 200 && WaitForSingleObject(played.hProcess, 0) == WAIT_TIMEOUT; ++look) {
        if (const HWND open = box())
            PostMessageW(open, WM_KEYDOWN, VK_RETURN, 0);
        else if (const HWND form = tavrolo::test::topLevelWindow(played.dwProcessId, [](HWND) { return true; }))
            PostMessageW(form, WM_CLOSE, 0, 0);
        Sleep(10);
    }
    const bool ended = WaitForSingleObject(played.hProcess, 5000) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(played.hProcess, 1);
    CloseHandle(played.hProcess);
    CloseHandle(played.hThread);
    return ended ? 0 : 1;
}
