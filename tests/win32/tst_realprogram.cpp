// The built program as a player meets it: started on its own in a folder with
// the sample pictures, it opens Form1, announces a turn in a box titled
// "Tavrolo" that Return closes, goes on to the next turn, and ends with status
// 0 when its window is closed, quietly even while a box is open.
//
//   tst_realprogram PATH\TO\Tavrolo.exe      (run from the samples folder)

#include "checks.h"
#include "rulesofthegame.h"
#include "widetext.h"
#include "windowreading.h"

#include <windows.h>

#include <array>
#include <string>

using tavrolo::test::Checks;

namespace {

Checks checks;
std::wstring program;
PROCESS_INFORMATION game {};

// Waits for a condition: each look after ten milliseconds, giving up after a thousand.
template<typename Condition> bool waitUntil(Condition condition)
{
    for (int look = 0; look < 1000; ++look) {
        if (condition())
            return true;
        Sleep(10);
    }
    return false;
}

template<typename Wanted> HWND waitForWindow(Wanted wanted)
{
    HWND found = nullptr;
    waitUntil([&] { return (found = tavrolo::test::topLevelWindow(game.dwProcessId, wanted)) != nullptr; });
    return found;
}

const auto isForm1 = [](HWND window) { return windowText(window) == "Form1"; };

void pressReturn()
{
    std::array<INPUT, 2> keys {};
    for (INPUT &key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = VK_RETURN;
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

// Starts the program, its standard error into `errors` if it is given.
bool startGame(HANDLE errors = nullptr)
{
    if (game.hProcess != nullptr) {
        CloseHandle(game.hProcess);
        CloseHandle(game.hThread);
        game = {};
    }
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    if (errors != nullptr) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdError = errors;
    }
    std::wstring commandLine = L"\"" + program + L"\"";
    const bool started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, errors != nullptr, 0,
                             nullptr, nullptr, &startup, &game)
        != 0;
    if (started)
        WaitForInputIdle(game.hProcess, 10000);
    return started;
}

bool endsWithStatusZero()
{
    if (WaitForSingleObject(game.hProcess, 10000) != WAIT_OBJECT_0)
        return false;
    DWORD status = 1;
    GetExitCodeProcess(game.hProcess, &status);
    return status == 0;
}

void startsShowsTurnsAndEnds()
{
    checks.verify(startGame(), "the program starts");

    const HWND form = waitForWindow(isForm1);
    checks.verify(form != nullptr, "a window Form1 opens");
    if (form == nullptr)
        return;
    const SIZE client = tavrolo::test::clientSize(form);
    checks.compare(client.cx, 413L, "client width");
    checks.compare(client.cy, 330L, "client height");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE));
    checks.verify((style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0, "a fixed border without boxes");

    HWND previousBox = nullptr;
    for (int turn = 1; turn <= 2; ++turn) {
        const HWND box
            = waitForWindow([&](HWND window) { return window != previousBox && tavrolo::test::isMessageBox(window); });
        checks.verify(box != nullptr, "turn " + std::to_string(turn) + ": the outcome box opens");
        if (box == nullptr)
            return;
        checks.compare(windowText(box), std::string("Tavrolo"), "the box's title");
        const std::string text = tavrolo::test::messageBoxText(box);
        checks.verify(tavrolo::test::isOutcomeMessage(text), "the box says an outcome: " + text);
        checks.compare(GetWindow(box, GW_OWNER) == form, true, "the box belongs to Form1");
        SetForegroundWindow(box);
        pressReturn();
        checks.verify(
            waitUntil([&] { return IsWindow(box) == 0 || IsWindowVisible(box) == 0; }), "Return closes the box");
        previousBox = box;
    }

    PostMessageW(form, WM_CLOSE, 0, 0);
    checks.verify(endsWithStatusZero(), "closing the window ends the program with status 0");
}

// Closed while its outcome box is open, the window goes with the box, and the
// turn ends quietly: status 0 and nothing on standard error.
void closingUnderTheBoxIsQuiet()
{
    SECURITY_ATTRIBUTES inherited {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    std::array<wchar_t, MAX_PATH> folder {};
    std::array<wchar_t, MAX_PATH> name {};
    GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    GetTempFileNameW(folder.data(), L"err", 0, name.data());
    const HANDLE errors = CreateFileW(name.data(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    checks.verify(errors != INVALID_HANDLE_VALUE, "a file for the program's standard error");
    checks.verify(startGame(errors), "the program starts");
    const HWND form = waitForWindow(isForm1);
    const HWND box = waitForWindow([](HWND window) { return tavrolo::test::isMessageBox(window); });
    checks.verify(form != nullptr && box != nullptr, "Form1 shows its first outcome box");

    PostMessageW(form, WM_CLOSE, 0, 0);
    checks.verify(endsWithStatusZero(), "closing the window under its box ends the program with status 0");
    LARGE_INTEGER written {};
    GetFileSizeEx(errors, &written);
    checks.compare(written.QuadPart, 0LL, "bytes on standard error");
    CloseHandle(errors);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::cout << "usage: tst_realprogram PATH\\TO\\Tavrolo.exe" << std::endl;
        return 2;
    }
    program = argv[1];
    const int status = checks.run("",
        {{"startsShowsTurnsAndEnds", startsShowsTurnsAndEnds},
            {"closingUnderTheBoxIsQuiet", closingUnderTheBoxIsQuiet}});
    if (game.hProcess != nullptr) {
        TerminateProcess(game.hProcess, 1); // if a check left it running
        CloseHandle(game.hProcess);
        CloseHandle(game.hThread);
    }
    return status;
}
