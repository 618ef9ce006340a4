// The reference for the game's costs: a bare window "Form1" of the same size
// and frame as the game's, with nothing in it but a timer that ticks every
// 20 ms and does nothing, in a plain message loop.
//
// Started with "bar", it also holds the game's bar at the game's place and
// steps it as a turn does, 1 to 50 and again, through the game's own bar
// code: what the bar's 50 repaints a second cost, apart from the turn.
//
// Started with "turn", it plays the least turn: the bar stepped to 50, then
// the outcome's message box, modal, with the timer stopped until it is
// closed, and the next turn from 1: the anchor the game is measured against.

#include "formlayout.h"
#include "formprogressbar.h"

#include <commctrl.h>
#include <windows.h>

#include <cwchar>
#include <memory>

namespace {

std::unique_ptr<FormProgressBar> bar;
bool boxEachTurn = false;
int barStep = 0;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (bar) {
            barStep = barStep % 50 + 1;
            bar->setValueF(static_cast<float>(barStep));
            if (boxEachTurn && barStep == 50) {
                KillTimer(window, 1);
                MessageBoxW(window, L"Pari", L"Form1", MB_OK);
                barStep = 1;
                SetTimer(window, 1, 20, nullptr);
            }
            return 0;
        }
        break;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam); // a bare window's ticks do nothing there
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, PWSTR lpCmdLine, int nShowCmd)
{
    boxEachTurn = std::wcscmp(lpCmdLine, L"turn") == 0;
    const bool withBar = boxEachTurn || std::wcscmp(lpCmdLine, L"bar") == 0;
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = hInstance;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassExW(&windowClass);
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame {0, 0, tavrolo::formlayout::client.width, tavrolo::formlayout::client.height};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const HWND window = CreateWindowExW(0, L"BareWindow", L"Form1", style, CW_USEDEFAULT, CW_USEDEFAULT,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, hInstance, nullptr);
    if (withBar) {
        INITCOMMONCONTROLSEX controls {sizeof(controls), ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        constexpr auto place = tavrolo::formlayout::pb1;
        bar = std::make_unique<FormProgressBar>(CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE,
            place.left, place.top, place.width, place.height, window, nullptr, hInstance, nullptr));
        bar->setMaximumF(50);
    }
    ShowWindow(window, nShowCmd);
    UpdateWindow(window);
    SetTimer(window, 1, 20, nullptr);
    MSG message {};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    bar.reset();
    return 0;
}
