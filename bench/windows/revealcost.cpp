// What a reveal costs the Windows program: from the start of the tick that
// fills the bar to the outcome box, for a picture kept from an earlier turn
// and for one rewritten since; and how many picture helpers the game starts.
// Plays Form1 in this process, in the current folder (the sample pictures),
// with the computer showing the fist at every turn.
//
//   revealcost [TURNS]        (TURNS of each kind: 20 if not given)

#include "form1.h"
#include "listrandom.h"
#include "messageloop.h"
#include "windowreading.h"

#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Watch {
    LARGE_INTEGER tickStarted {};
    std::vector<double> revealMilliseconds;
    int ticksThisTurn = 0;
    bool rewriteEachTurn = false;
    std::size_t turns = 0;
    HWND form = nullptr;
};
Watch *watching = nullptr;

double millisecondsSince(LARGE_INTEGER from)
{
    LARGE_INTEGER now {};
    LARGE_INTEGER frequency {};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The fist's picture with its last byte changed: the same size, new contents.
void rewriteTheFist()
{
    std::fstream file("pugno.bmp", std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(-1, std::ios::end);
    const int last = file.get();
    file.seekp(-1, std::ios::end);
    file.put(static_cast<char>(last ^ 1));
}

LRESULT CALLBACK closeBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    auto *const window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND && tavrolo::test::isMessageBox(window))
        watching->revealMilliseconds.push_back(millisecondsSince(watching->tickStarted));
    if (code == HCBT_ACTIVATE && tavrolo::test::isMessageBox(window)) {
        watching->ticksThisTurn = 0;
        PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        if (watching->revealMilliseconds.size() >= watching->turns)
            PostMessageW(watching->form, WM_CLOSE, 0, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct Played {
    std::vector<double> revealMilliseconds;
    int helpers = 0;
};

Played play(HINSTANCE instance, std::size_t turns, bool rewriteEachTurn)
{
    Watch watch;
    watch.turns = turns;
    watch.rewriteEachTurn = rewriteEachTurn;
    watching = &watch;
    tavrolo::test::ListRandom fist({0.1});
    Form1Setup setup;
    setup.random = &fist;
    setup.beforeEachTick = [&] { QueryPerformanceCounter(&watch.tickStarted); };
    setup.afterEachTick = [&] {
        // Well before the helper is made ready for the reveal, ten ticks ahead.
        if (++watch.ticksThisTurn == 20 && watch.rewriteEachTurn)
            rewriteTheFist();
    };
    const HHOOK hook = SetWindowsHookExW(WH_CBT, closeBoxes, nullptr, GetCurrentThreadId());
    Played played;
    {
        Form1 form(instance, setup);
        watch.form = form.handle();
        form.show(SW_SHOWNORMAL);
        runMessageLoop(form);
        played.helpers = form.helpersStarted();
    }
    UnhookWindowsHookEx(hook);
    watching = nullptr;
    played.revealMilliseconds = watch.revealMilliseconds;
    return played;
}

void report(const char *what, const Played &played)
{
    // The first reveal reads the picture in any case: the kept ones follow it.
    std::vector<double> times(std::next(played.revealMilliseconds.begin()), played.revealMilliseconds.end());
    std::sort(times.begin(), times.end());
    std::printf("%s: tick to box, %zu reveals: median %.2f ms, highest %.2f ms; %d helpers started in %zu turns\n",
        what, times.size(), times.at(times.size() / 2), times.back(), played.helpers, played.revealMilliseconds.size());
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const std::size_t turns = argc > 1 ? std::stoul(argv[1]) : 20;
    INITCOMMONCONTROLSEX controls {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    report("unchanged picture", play(instance, turns + 1, false));
    report("picture rewritten before each reveal", play(instance, turns + 1, true));
    return 0;
}
