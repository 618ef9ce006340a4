// How long the Windows program takes from its process's start to its first
// paint: the moment its thread first waits for input, its window shown and
// painted (WaitForInputIdle). Each run closes the window and waits for the
// program to end.
//
//   startuptime PATH\TO\Tavrolo.exe [RUNS]       (RUNS: 15 if not given)

#include "windowreading.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency {};
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

HWND form1Of(DWORD process)
{
    return tavrolo::test::topLevelWindow(process, [](HWND window) { return windowText(window) == "Form1"; });
}

// One run's time to the first paint, or a negative number if it failed.
double oneRun(const std::wstring &program)
{
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION game {};
    std::wstring commandLine = L"\"" + program + L"\"";
    LARGE_INTEGER start {};
    LARGE_INTEGER painted {};
    QueryPerformanceCounter(&start);
    if (CreateProcessW(
            program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &game)
        == 0)
        return -1;
    const DWORD idle = WaitForInputIdle(game.hProcess, 10000);
    QueryPerformanceCounter(&painted);
    const HWND form = form1Of(game.dwProcessId);
    if (form != nullptr)
        PostMessageW(form, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(game.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(game.hProcess, 1);
    CloseHandle(game.hProcess);
    CloseHandle(game.hThread);
    return idle == 0 && form != nullptr ? milliseconds(start, painted) : -1;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2) {
        std::fputs("usage: startuptime PATH\\TO\\Tavrolo.exe [RUNS]\n", stderr);
        return 2;
    }
    const int runs = argc > 2 ? std::stoi(argv[2]) : 15;
    oneRun(argv[1]); // the first run brings the program's files into the cache
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const double time = oneRun(argv[1]);
        if (time < 0) {
            std::fputs("the program did not show its window\n", stderr);
            return 1;
        }
        times.push_back(time);
    }
    std::sort(times.begin(), times.end());
    std::printf("process start to first paint, %d runs: median %.1f ms, lowest %.1f ms, highest %.1f ms\n", runs,
        times[times.size() / 2], times.front(), times.back());
    return 0;
}
