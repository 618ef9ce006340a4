// Form1 over the Windows API, driven through its real message loop and timer.
// Run from a copy of the samples folder.

#include "answerpipe.h"
#include "assistivetexts.h"
#include "bitmaps.h"
#include "busymachine.h"
#include "checks.h"
#include "form1.h"
#include "formlayout.h"
#include "helperrequest.h"
#include "kernelhandle.h"
#include "listrandom.h"
#include "longgame.h"
#include "messageloop.h"
#include "recordedwarnings.h"
#include "revealpictureloader.h"
#include "rulesofthegame.h"
#include "screenscales.h"
#include "wicdecoding.h"
#include "widetext.h"
#include "windowreading.h"

#include <commctrl.h>
#include <oleacc.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <uiautomationclient.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using tavrolo::Hand;
using tavrolo::reveal::Status;
using tavrolo::test::Checks;
using tavrolo::test::outcomeMessage;

namespace {

// A helper's deadline for a test that is not about it: one a busy machine meets.
constexpr DWORD patientDeadline = tavrolo::test::patientDeadlineMilliseconds;
// A reveal that meets a hostile file or helper ends by then at the latest: the
// game's deadline, and what a busy machine needs to end the helper.
constexpr LONGLONG revealEndsWithin
    = tavrolo::reveal::deadlineMilliseconds + tavrolo::test::endingAfterTheDeadlineMilliseconds;

Checks checks;
HINSTANCE instance = nullptr;
fs::path samplesFolder; // where the run starts
// The screen's dots per inch that the run was started for (wine takes it from its registry).
UINT expectedDpi = USER_DEFAULT_SCREEN_DPI;

int atScale(int pixels)
{
    return MulDiv(pixels, static_cast<int>(expectedDpi), USER_DEFAULT_SCREEN_DPI);
}

RECT atScale(const RECT &rect)
{
    return {atScale(rect.left), atScale(rect.top), atScale(rect.right), atScale(rect.bottom)};
}

// "left,top widthxheight", to compare and to print.
std::string describe(const RECT &rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left)
        + "x" + std::to_string(rect.bottom - rect.top);
}

RECT placeOnForm(HWND control)
{
    RECT place {};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&place), 2);
    return place;
}

// The window's layout, at 96 dots per inch and at the larger scales of a
// HiDPI screen, where the window and its controls grow in proportion.
void windowAndControls()
{
    Form1 form(instance);
    const HWND window = form.handle();
    checks.compare(GetDpiForWindow(window), expectedDpi, "the screen's dots per inch");
    checks.compare(windowText(window), std::string("Form1"), "caption");
    const SIZE client = tavrolo::test::clientSize(window);
    checks.compare(client.cx, LONG {atScale(413)}, "client width");
    checks.compare(client.cy, LONG {atScale(330)}, "client height");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    checks.verify((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) != 0, "a caption with a close box");
    checks.verify((style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0,
        "no sizing frame, no minimise or maximise box");
    checks.verify(GetMenu(window) == nullptr, "no menu bar");

    struct Control {
        int id;
        const char *name;
        RECT place;
        bool visible;
        bool enabled;
    };
    namespace layout = tavrolo::formlayout;
    const auto at = [](const layout::Place &place) {
        return RECT {place.left, place.top, place.right(), place.bottom()};
    };
    const std::array<Control, 6> controls {{
        {Form1::Pb1Id, "pb1", at(layout::pb1), true, true},
        {Form1::Option1Id, "Option1", at(layout::option(tavrolo::ChoiceButton::Option1)), true, true},
        {Form1::Option2Id, "Option2", at(layout::option(tavrolo::ChoiceButton::Option2)), true, true},
        {Form1::Option3Id, "Option3", at(layout::option(tavrolo::ChoiceButton::Option3)), true, true},
        {Form1::Image1Id, "Image1", at(layout::image1), true, true},
        {Form1::Label1Id, "Label1", at(layout::label1), false, false},
    }};
    for (const Control &control : controls) {
        const HWND child = GetDlgItem(window, control.id);
        checks.verify(child != nullptr, std::string(control.name) + " exists");
        checks.compare(
            describe(placeOnForm(child)), describe(atScale(control.place)), std::string(control.name) + " place");
        checks.compare((GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) != 0, control.visible,
            std::string(control.name) + " visible");
        checks.compare(IsWindowEnabled(child) != 0, control.enabled, std::string(control.name) + " enabled");
    }

    // The buttons' pictures are the hands' 101 x 95 bitmaps, at the screen's scale.
    for (const int id : {Form1::Option1Id, Form1::Option2Id, Form1::Option3Id}) {
        auto *const picture = reinterpret_cast<HBITMAP>(SendDlgItemMessageW(window, id, BM_GETIMAGE, IMAGE_BITMAP, 0));
        BITMAP info {};
        checks.verify(
            picture != nullptr && GetObjectW(picture, sizeof(info), &info) != 0, "a button carries a picture");
        checks.compare(describe({0, 0, info.bmWidth, info.bmHeight}),
            describe({0, 0, atScale(tavrolo::formlayout::buttonPicture.width),
                atScale(tavrolo::formlayout::buttonPicture.height)}),
            "button " + std::to_string(id) + " picture size");
    }

    // The order of the controls on the window is Windows' tab order and radio group.
    std::vector<int> order;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        order.push_back(GetDlgCtrlID(child));
    const std::vector<int> tabOrder {Form1::Option1Id, Form1::Option2Id, Form1::Option3Id, Form1::Pb1Id,
        Form1::Label1Id, Form1::Image1Id, Form1::ChoiceGroupId};
    checks.verify(order == tabOrder, "the tab order is Option1, Option2, Option3, pb1, Label1");
    // Tab stays on the choices: they are one tab stop, and nothing else takes the focus.
    const HWND option1 = GetDlgItem(window, Form1::Option1Id);
    checks.verify(GetNextDlgTabItem(window, option1, FALSE) == option1, "Tab from the choices comes back to them");
}

void choicesAreOneGroup()
{
    Form1 form(instance);
    const auto pressed
        = [&](int id) { return SendDlgItemMessageW(form.handle(), id, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    checks.verify(
        pressed(Form1::Option1Id) && form.optionValue(tavrolo::ChoiceButton::Option1), "the fist is pressed at first");
    for (const int id : {Form1::Option3Id, Form1::Option2Id, Form1::Option2Id}) {
        SendDlgItemMessageW(form.handle(), id, BM_CLICK, 0, 0);
        for (const int other : {Form1::Option1Id, Form1::Option2Id, Form1::Option3Id})
            checks.compare(pressed(other), other == id,
                "after a click on button " + std::to_string(id) + ", button " + std::to_string(other) + " pressed");
    }
    checks.verify(form.optionValue(tavrolo::ChoiceButton::Option2), "the game reads the pressed button");
}

// What an MSAA client (as a screen reader starts) reads of a control.
struct Accessible {
    std::string name;
    std::string description;
    long role = 0;
    long state = 0;
};

Accessible readAccessible(HWND control)
{
    Accessible read;
    IAccessible *accessible = nullptr;
    // mingw-w64's IID_IAccessible is imported data, whose address a static link does not give.
    if (FAILED(AccessibleObjectFromWindow(
            control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), reinterpret_cast<void **>(&accessible))))
        return read;
    VARIANT self {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr)
        read.name = narrow(name);
    SysFreeString(name);
    BSTR description = nullptr;
    if (SUCCEEDED(accessible->get_accDescription(self, &description)) && description != nullptr)
        read.description = narrow(description);
    SysFreeString(description);
    VARIANT value {};
    if (SUCCEEDED(accessible->get_accRole(self, &value)) && value.vt == VT_I4)
        read.role = value.lVal;
    VariantClear(&value);
    if (SUCCEEDED(accessible->get_accState(self, &value)) && value.vt == VT_I4)
        read.state = value.lVal;
    VariantClear(&value);
    accessible->Release();
    return read;
}

// What a UI Automation client reads of a control: its name and control type,
// through UI Automation's core functions (Windows' own library; the build has
// no import library for it). Empty where the system has no UI Automation.
struct Automation {
    std::string name;
    int controlType = 0;
};
constexpr int radioButtonControlType = 50013; // UIA_RadioButtonControlTypeId, which mingw-w64 lacks

std::optional<Automation> readAutomation(HWND control)
{
    using Node = void *;
    using NodeFromHandle = HRESULT(WINAPI *)(HWND, Node *);
    using GetPropertyValue = HRESULT(WINAPI *)(Node, int, VARIANT *);
    using NodeRelease = BOOL(WINAPI *)(Node);
    static const HMODULE library = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr)
        return std::nullopt;
    const auto function = [&](const char *name) { return reinterpret_cast<void *>(GetProcAddress(library, name)); };
    const auto nodeFromHandle = reinterpret_cast<NodeFromHandle>(function("UiaNodeFromHandle"));
    const auto getPropertyValue = reinterpret_cast<GetPropertyValue>(function("UiaGetPropertyValue"));
    const auto nodeRelease = reinterpret_cast<NodeRelease>(function("UiaNodeRelease"));
    Node node = nullptr;
    if (nodeFromHandle == nullptr || getPropertyValue == nullptr || nodeRelease == nullptr
        || FAILED(nodeFromHandle(control, &node)))
        return std::nullopt;
    Automation read;
    VARIANT value {};
    if (SUCCEEDED(getPropertyValue(node, UIA_NamePropertyId, &value)) && value.vt == VT_BSTR)
        read.name = narrow(value.bstrVal);
    VariantClear(&value);
    if (SUCCEEDED(getPropertyValue(node, UIA_ControlTypePropertyId, &value)) && value.vt == VT_I4)
        read.controlType = value.lVal;
    VariantClear(&value);
    nodeRelease(node);
    return read;
}

// Plays turns in the real message loop, closing each outcome box with Return
// as a player would, until `boxes` boxes have been closed or the window is.
// Where a box opened, with what it must keep in sight and cover, on the screen.
struct BoxPlace {
    RECT frame; // the box's, with its frame
    RECT bar; // pb1's
    LONG buttonsTop; // the row of choice buttons'
    LONG formCentre; // of Form1's inside
};

struct Played {
    std::vector<int> ticksAtBox;
    std::vector<std::string> titles;
    std::vector<std::string> texts;
    std::vector<BoxPlace> boxPlaces;
    std::string warnings;
    int ticks = 0;
    int ticksInModalLoops = 0; // ticks that came while a menu or a move loop of Windows' own ran
    int status = -1; // the message loop's
};

// What a test does beside playing.
struct PlayOptions {
    FormTimer::Kind timerKind = FormTimer::Kind::HighResolution;
    std::function<void(Form1 &form, int tick)> afterTick; // after each tick, the count so far
    std::function<bool(Form1 &form, int code)> atBox; // as the box is made and shown; true if it handled it
    std::wstring pictureHelper; // none: the one beside the program
    // The helper's deadline: the game's own only for a row about it.
    DWORD revealDeadline = patientDeadline;
};

struct Player {
    Played played;
    std::size_t boxes = 0;
    HWND form = nullptr;
    Form1 *game = nullptr;
    const PlayOptions *options = nullptr;
};
Player *player = nullptr;

LRESULT CALLBACK watchBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    auto *const window = reinterpret_cast<HWND>(wParam);
    if ((code == HCBT_CREATEWND || code == HCBT_ACTIVATE) && tavrolo::test::isMessageBox(window)
        && player->options->atBox && player->options->atBox(*player->game, code))
        return CallNextHookEx(nullptr, code, wParam, lParam);
    if (code == HCBT_ACTIVATE && tavrolo::test::isMessageBox(window)) {
        Played &played = player->played;
        played.ticksAtBox.push_back(played.ticks + 1); // the tick that opened it has not ended yet
        played.titles.push_back(windowText(window));
        played.texts.push_back(tavrolo::test::messageBoxText(window));
        // Placed by the game's own hook, which ran before this one.
        BoxPlace place {};
        GetWindowRect(window, &place.frame);
        GetWindowRect(GetDlgItem(player->form, Form1::Pb1Id), &place.bar);
        RECT option1 {};
        GetWindowRect(GetDlgItem(player->form, Form1::Option1Id), &option1);
        place.buttonsTop = option1.top;
        RECT client {};
        GetClientRect(player->form, &client);
        POINT centre {client.right / 2, 0};
        ClientToScreen(player->form, &centre);
        place.formCentre = centre.x;
        played.boxPlaces.push_back(place);
        PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool inModalLoop()
{
    GUITHREADINFO thread {};
    thread.cbSize = sizeof(thread);
    return GetGUIThreadInfo(GetCurrentThreadId(), &thread) != 0
        && (thread.flags & (GUI_INMENUMODE | GUI_INMOVESIZE | GUI_SYSTEMMENUMODE | GUI_POPUPMENUMODE)) != 0;
}

Played play(const std::vector<double> &draws, std::size_t boxes, const PlayOptions &options = {})
{
    Player watching;
    watching.boxes = boxes;
    watching.options = &options;
    // Room for every box's record, made before the first: what a long game
    // measures of the program's memory is then the game's, not the record's.
    watching.played.ticksAtBox.reserve(boxes);
    watching.played.titles.reserve(boxes);
    watching.played.texts.reserve(boxes);
    watching.played.boxPlaces.reserve(boxes);
    player = &watching;
    tavrolo::test::ListRandom random(draws);
    tavrolo::test::RecordedWarnings warnings;
    Form1Setup setup;
    setup.random = &random;
    setup.warnings = &warnings;
    setup.timerKind = options.timerKind;
    setup.pictureHelper = options.pictureHelper;
    setup.revealDeadlineMilliseconds = options.revealDeadline;
    // A game that has stopped ticks no more: when no tick has come for half a
    // minute, the window closes all the same. Each tick puts that off, so a
    // long game on a busy machine is not cut short.
    UINT_PTR watchdog = 0;
    const auto putOffWatchdog = [&watchdog] {
        if (watchdog != 0)
            KillTimer(nullptr, watchdog);
        watchdog = SetTimer(nullptr, 0, 30000, [](HWND, UINT, UINT_PTR, DWORD) {
            if (player != nullptr)
                DestroyWindow(player->form);
        });
    };
    putOffWatchdog();
    // The loop ends with the window: once the boxes came, or a whole turn of
    // ticks after they should have.
    const int tickBound = 50 * (static_cast<int>(boxes) + 1);
    // A driven timer ticks at each post: the next as soon as a tick ends.
    const bool driven = options.timerKind == FormTimer::Kind::Driven;
    setup.afterEachTick = [&] {
        if (driven)
            PostMessageW(watching.form, Form1::timer1Due, 0, 0);
        putOffWatchdog();
        Played &played = watching.played;
        ++played.ticks;
        played.ticksInModalLoops += inModalLoop() ? 1 : 0;
        if (options.afterTick)
            options.afterTick(*watching.game, played.ticks);
        if (played.ticksAtBox.size() >= watching.boxes || played.ticks >= tickBound)
            DestroyWindow(watching.form);
    };
    const HHOOK hook = SetWindowsHookExW(WH_CBT, watchBoxes, nullptr, GetCurrentThreadId());
    {
        Form1 form(instance, setup);
        watching.form = form.handle();
        watching.game = &form;
        form.show(SW_SHOWNORMAL);
        if (driven)
            PostMessageW(watching.form, Form1::timer1Due, 0, 0);
        watching.played.status = runMessageLoop(form);
    }
    UnhookWindowsHookEx(hook);
    KillTimer(nullptr, watchdog);
    watching.played.warnings = warnings.str();
    player = nullptr;
    return watching.played;
}

// On either kind of waitable timer: the high-resolution one, and the plain one of older Windows.
void wholeTurnsThroughTheWindow()
{
    for (const FormTimer::Kind kind : {FormTimer::Kind::HighResolution, FormTimer::Kind::Plain}) {
        const std::string timer = kind == FormTimer::Kind::Plain ? "plain timer: " : "high-resolution timer: ";
        // Draws 0.1, 0.5 and 0.9 are the fist, the scissors and the paper; the player keeps the fist.
        PlayOptions options;
        options.timerKind = kind;
        // Away from the screen's corner, where a place on the screen and one on the window differ.
        options.afterTick = [](Form1 &form, int tick) {
            if (tick == 1)
                SetWindowPos(form.handle(), nullptr, 240, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        };
        const Played played = play({0.1, 0.5, 0.9}, 3, options);
        checks.verify(played.ticksAtBox == std::vector<int> {50, 99, 148},
            timer + "the boxes come after 50 ticks, then 49 more each");
        checks.verify(played.titles == std::vector<std::string>(3, "Tavrolo"), timer + "every box is titled Tavrolo");
        checks.verify(played.texts
                == std::vector<std::string> {outcomeMessage(Hand::Fist, Hand::Fist),
                    outcomeMessage(Hand::Scissors, Hand::Fist), outcomeMessage(Hand::Paper, Hand::Fist)},
            timer + "the outcomes of fist against fist, scissors and paper");
        checks.compare(played.warnings, std::string(), timer + "no warnings with the sample pictures");
        // Under the bar, over the row of choice buttons, with the computer's
        // hand in sight above it, and centred on the window.
        for (const BoxPlace &place : played.boxPlaces) {
            checks.verify(place.frame.top >= place.bar.bottom && place.frame.top <= place.buttonsTop,
                timer + "the box opens under the bar: its top at " + std::to_string(place.frame.top)
                    + ", the bar's bottom at " + std::to_string(place.bar.bottom) + ", the buttons' top at "
                    + std::to_string(place.buttonsTop));
            checks.verify(std::abs((place.frame.left + place.frame.right) / 2 - place.formCentre) <= 1,
                timer + "the box is centred on the window");
        }
        checks.compare(played.boxPlaces.size(), std::size_t {3}, timer + "each box's place is known");
    }
}

// The clock runs through the modal loops that Windows runs on the window's
// thread: the system menu's, and a move's (as when the window is dragged).
void ticksGoOnInModalLoops()
{
    struct Row {
        const char *name;
        WPARAM command; // the WM_SYSCOMMAND that starts the loop
        LPARAM parameter;
    };
    const std::array<Row, 2> rows {{
        {"the system menu", SC_KEYMENU, L' '},
        {"a move from the keyboard", SC_MOVE, 0},
    }};
    for (const Row &row : rows) {
        PlayOptions options;
        // From tick 5 to tick 45 the loop runs; Escape ends it.
        options.afterTick = [&](Form1 &form, int tick) {
            if (tick == 5)
                PostMessageW(form.handle(), WM_SYSCOMMAND, row.command, row.parameter);
            if (tick == 45)
                PostMessageW(form.handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        };
        const Played played = play({0.1}, 1, options);
        const std::string name = row.name;
        checks.verify(played.ticksInModalLoops >= 30,
            name + ": the ticks come while it is open (" + std::to_string(played.ticksInModalLoops) + " of "
                + std::to_string(played.ticks) + ")");
        checks.verify(played.ticksAtBox == std::vector<int> {50}, name + ": the box comes at tick 50");
        checks.verify(played.texts == std::vector<std::string> {outcomeMessage(Hand::Fist, Hand::Fist)},
            name + ": with the turn's outcome");
    }
}

// Whether the test runs under wine, whose ntdll says its version.
bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A picture's pixels, 0x00RRGGBB, row after row from the top.
struct Pixels {
    SIZE size {};
    std::vector<std::uint32_t> values;

    [[nodiscard]] std::uint32_t at(LONG x, LONG y) const
    {
        return values.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(size.cx) + static_cast<std::size_t>(x));
    }
};

// What `dc` shows from (0, 0), `size` pixels of it.
Pixels readPixels(HDC dc, SIZE size)
{
    Pixels read {size, std::vector<std::uint32_t>(static_cast<std::size_t>(size.cx) * size.cy)};
    BITMAPINFO info {};
    info.bmiHeader = {sizeof(info.bmiHeader), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    const HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC to = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(to, copy);
    BitBlt(to, 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY);
    GdiFlush();
    std::memcpy(read.values.data(), bits, read.values.size() * sizeof(std::uint32_t));
    SelectObject(to, old);
    DeleteDC(to);
    DeleteObject(copy);
    for (std::uint32_t &value : read.values)
        value &= 0xffffffU;
    return read;
}

// A button as the screen shows it.
Pixels screenshot(HWND control)
{
    const HDC dc = GetDC(control);
    Pixels shot = readPixels(dc, tavrolo::test::clientSize(control));
    ReleaseDC(control, dc);
    return shot;
}

// A picture file as it is, not as the program's resources carry it.
Pixels readPictureFile(const fs::path &file)
{
    const HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, file.wstring().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap == nullptr)
        return {};
    BITMAP info {};
    GetObjectW(bitmap, sizeof(info), &info);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    Pixels read = readPixels(dc, {info.bmWidth, info.bmHeight});
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return read;
}

// Whether `picture` is in `shot` pixel for pixel, somewhere.
bool contains(const Pixels &shot, const Pixels &picture)
{
    for (LONG top = 0; top + picture.size.cy <= shot.size.cy; ++top) {
        for (LONG left = 0; left + picture.size.cx <= shot.size.cx; ++left) {
            bool same = true;
            for (LONG y = 0; same && y < picture.size.cy; ++y) {
                for (LONG x = 0; same && x < picture.size.cx; ++x)
                    same = shot.at(left + x, top + y) == picture.at(x, y);
            }
            if (same)
                return true;
        }
    }
    return false;
}

// Lets the window paint until the button's face shows what `wanted` asks, or
// for five seconds at most; the face it shows then.
template<typename Wanted> Pixels faceOnceShown(HWND button, Wanted wanted)
{
    const ULONGLONG until = GetTickCount64() + 5000;
    for (;;) {
        MSG message {};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Pixels face = screenshot(button);
        if (wanted(face) || GetTickCount64() >= until)
            return face;
        Sleep(10);
    }
}

// On the screen, each released button shows its hand exactly as
// tools/drawpictures drew it for the screen's scale (the committed 101 x 95
// bitmap at 96 dots per inch), and the pressed one looks unlike it: shaded and
// framed over at least a third of its face.
void buttonsDrawnForTheScale()
{
    std::array<wchar_t, MAX_PATH> folder {};
    if (GetEnvironmentVariableW(L"TAVROLO_PICTURES", folder.data(), static_cast<DWORD>(folder.size())) == 0) {
        checks.verify(false, "TAVROLO_PICTURES names the folder of the drawn pictures");
        return;
    }
    const int percent = tavrolo::screenscales::buttonPictureScaleFor(static_cast<int>(expectedDpi));
    checks.compare(tavrolo::screenscales::dpiOfScale(percent), static_cast<int>(expectedDpi), "a scale Windows offers");
    std::ostringstream suffixText; // (concatenated strings here set off a false alarm of GCC 12's)
    if (percent != 100)
        suffixText << '-' << percent;
    suffixText << ".bmp";
    const std::string suffix = suffixText.str();

    Form1 form(instance);
    form.show(SW_SHOWNORMAL);
    form.setTimerEnabled(false); // no reveal, and no box, while the buttons are looked at
    const std::array<const char *, 3> files {"fist", "scissors", "paper"};
    for (int id = Form1::Option1Id; id <= Form1::Option3Id; ++id) {
        const std::string which = files.at(static_cast<std::size_t>(id - Form1::Option1Id));
        const Pixels drawn = readPictureFile(fs::path(folder.data()) / (which + suffix));
        checks.verify(!drawn.values.empty(), which + suffix + " can be read");
        const HWND button = GetDlgItem(form.handle(), id);

        // Another button pressed, then this one.
        SendDlgItemMessageW(
            form.handle(), id == Form1::Option1Id ? Form1::Option2Id : Form1::Option1Id, BM_CLICK, 0, 0);
        const Pixels released = faceOnceShown(button, [&](const Pixels &face) { return contains(face, drawn); });
        SendMessageW(button, BM_CLICK, 0, 0);
        const auto differingFromReleased = [&](const Pixels &face) {
            std::size_t differing = 0;
            for (std::size_t index = 0; index < released.values.size() && index < face.values.size(); ++index)
                differing += released.values.at(index) != face.values.at(index) ? 1 : 0;
            return differing;
        };
        const Pixels pressed = faceOnceShown(
            button, [&](const Pixels &face) { return differingFromReleased(face) * 3 >= released.values.size(); });

        std::string shows = which;
        shows.append(": the released button shows ").append(which).append(suffix);
        checks.verify(contains(released, drawn), shows);
        const std::size_t differing = differingFromReleased(pressed);
        checks.verify(differing * 3 >= released.values.size(),
            which + ": the pressed face differs over " + std::to_string(differing) + " of "
                + std::to_string(released.values.size()) + " pixels");
    }
}

// Read through MSAA: the choices by their hands' names, as radio buttons, the
// pressed one checked; the bar as a progress bar; the picture box named for
// the computer's hand while the box is open, and nameless between turns.
// Wine's accessibility layer (8.0) knows no roles or states for buttons and
// progress bars, only their names, and no Dynamic Annotation: there, roles,
// states and the window's description are not checked. Its UI Automation has
// no providers for plain windows yet: there, UI Automation is not read.
void namedToAssistiveTools()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool rolesKnown = !underWine();
    if (!rolesKnown)
        std::cout << "  (under wine: the controls' roles and states and the window's description are not checked)"
                  << std::endl;
    {
        const Form1 form(instance);
        const std::array<const char *, 3> names {"Pugno", "Forbici", "Carta"};
        for (int id = Form1::Option1Id; id <= Form1::Option3Id; ++id) {
            const Accessible option = readAccessible(GetDlgItem(form.handle(), id));
            const std::string which = "button " + std::to_string(id);
            checks.compare(
                option.name, std::string(names.at(static_cast<std::size_t>(id - Form1::Option1Id))), which + " name");
            if (!rolesKnown)
                continue;
            checks.compare(option.role, long {ROLE_SYSTEM_RADIOBUTTON}, which + " role");
            checks.compare((option.state & STATE_SYSTEM_CHECKED) != 0, id == Form1::Option1Id, which + " checked");
        }
        const Accessible bar = readAccessible(GetDlgItem(form.handle(), Form1::Pb1Id));
        checks.compare(bar.name, std::string(tavrolo::assistivetexts::barName), "the bar's name");
        if (rolesKnown)
            checks.compare(bar.role, long {ROLE_SYSTEM_PROGRESSBAR}, "the bar's role");

        const Accessible window = readAccessible(form.handle());
        checks.compare(window.name, std::string("Form1"), "the window's name");
        // Wine (8.0) takes no Dynamic Annotation: its annotation service is a stub.
        if (rolesKnown)
            checks.compare(
                window.description, std::string(tavrolo::assistivetexts::formDescription), "the window's description");
        // The choices' group: a group box named for it, around all three.
        const HWND group = GetDlgItem(form.handle(), Form1::ChoiceGroupId);
        checks.compare(readAccessible(group).name, std::string("La tua mano"), "the choices' group");
        if (rolesKnown)
            checks.compare(readAccessible(group).role, long {ROLE_SYSTEM_GROUPING}, "the group's role");
        RECT around {};
        GetWindowRect(group, &around);
        for (int id = Form1::Option1Id; id <= Form1::Option3Id; ++id) {
            RECT button {};
            GetWindowRect(GetDlgItem(form.handle(), id), &button);
            RECT both {};
            UnionRect(&both, &around, &button);
            checks.verify(EqualRect(&both, &around) != 0, "button " + std::to_string(id) + " is inside the group");
        }

        // The same through UI Automation, where the system has it.
        if (const std::optional<Automation> option1 = readAutomation(GetDlgItem(form.handle(), Form1::Option1Id))) {
            checks.compare(option1->name, std::string("Pugno"), "UI Automation: the first choice's name");
            checks.compare(readAutomation(group).value_or(Automation {}).name, std::string("La tua mano"),
                "UI Automation: the group's name");
            if (rolesKnown)
                checks.compare(option1->controlType, radioButtonControlType, "UI Automation: a radio button");
        } else {
            std::cout << "  (no UI Automation on this system: read through MSAA only)" << std::endl;
        }
    }

    PlayOptions options;
    std::vector<std::string> pictureNames;
    const auto pictureName
        = [](const Form1 &form) { return readAccessible(GetDlgItem(form.handle(), Form1::Image1Id)).name; };
    std::vector<std::string> automationNames;
    const auto automationName = [](const Form1 &form) {
        return readAutomation(GetDlgItem(form.handle(), Form1::Image1Id)).value_or(Automation {}).name;
    };
    options.afterTick = [&](Form1 &form, int tick) {
        if (tick == 10) {
            pictureNames.push_back(pictureName(form));
            automationNames.push_back(automationName(form));
        }
    };
    options.atBox = [&](Form1 &form, int code) {
        if (code == HCBT_CREATEWND) {
            pictureNames.push_back(pictureName(form));
            automationNames.push_back(automationName(form));
        }
        return false;
    };
    // The scissors, then the paper.
    static_cast<void>(play({0.5, 0.9}, 2, options));
    checks.verify(pictureNames == std::vector<std::string> {"", "Forbici", "Carta"},
        "the picture box's names: nameless, then the hands revealed");
    if (readAutomation(GetDesktopWindow()))
        checks.verify(automationNames == std::vector<std::string> {"", "Forbici", "Carta"},
            "UI Automation: the picture box's names");
    CoUninitialize();
}

// The arrow keys move the choice within its group, as in any radio group:
// Right, Right from the fist makes the paper the hand judged at the reveal.
void arrowKeysMoveTheChoice()
{
    PlayOptions options;
    options.afterTick = [](Form1 &form, int tick) {
        if (tick != 5 && tick != 6)
            return;
        const HWND focused = GetFocus();
        PostMessageW(
            focused != nullptr ? focused : GetDlgItem(form.handle(), Form1::Option1Id), WM_KEYDOWN, VK_RIGHT, 0);
    };
    // The computer shows the paper: paper against paper is a draw.
    const Played played = play({0.9}, 1, options);
    checks.verify(
        played.texts == std::vector<std::string> {outcomeMessage(Hand::Paper, Hand::Paper)}, "the paper was judged");
}

// The window closed as the outcome box comes up (on the tick that fills the
// bar) or while it is open, by its close box or by Alt+F4: the game ends
// quietly, with nothing said and the loop's status 0.
void closingMidTurnIsQuiet()
{
    struct Row {
        const char *name;
        int boxCode; // when, as the hook sees the box
        UINT message; // how
        WPARAM parameter;
    };
    const std::array<Row, 4> rows {{
        {"close box, as the box is made", HCBT_CREATEWND, WM_CLOSE, 0},
        {"close box, with the box open", HCBT_ACTIVATE, WM_CLOSE, 0},
        {"Alt+F4, as the box is made", HCBT_CREATEWND, WM_SYSCOMMAND, SC_CLOSE},
        {"Alt+F4, with the box open", HCBT_ACTIVATE, WM_SYSCOMMAND, SC_CLOSE},
    }};
    for (const Row &row : rows) {
        PlayOptions options;
        bool closed = false;
        options.atBox = [&](Form1 &form, int code) {
            if (code != row.boxCode || closed)
                return closed;
            closed = true;
            PostMessageW(form.handle(), row.message, row.parameter, 0);
            return true;
        };
        const Played played = play({0.1}, 1, options);
        const std::string name = row.name;
        checks.verify(closed, name + ": the box came");
        checks.compare(played.status, 0, name + ": the loop's status");
        checks.compare(played.warnings, std::string(), name + ": what the game said");
        checks.compare(played.ticks, 50, name + ": no tick after the filling one");
    }
}

// Creates what a test needs in a folder of its own, and goes there.
class Folder {
public:
    explicit Folder(const fs::path &name) : m_before(fs::current_path()), m_path(fs::temp_directory_path() / name)
    {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
        fs::current_path(m_path);
    }
    ~Folder()
    {
        fs::current_path(m_before);
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    Folder(Folder &&) = delete;
    Folder &operator=(Folder &&) = delete;

private:
    fs::path m_before;
    fs::path m_path;
};

// The warnings of a turn played without the pictures, in the folder named.
void checkMissingPicturesWarned(const std::string &row, const std::string &warnings, const std::string &folder)
{
    std::istringstream lines(warnings);
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);)
        said.push_back(line);
    checks.compare(said.size(), std::size_t {2}, (row + ": warning lines in:\n").append(warnings));
    checks.verify(
        warnings.find("\"pugno.bmp\"") != std::string::npos && warnings.find("\"forbici.bmp\"") != std::string::npos,
        row + ": the warnings name the files");
    checks.verify(warnings.find("there is no such file") != std::string::npos, row + ": and why");
    // As printableQuote writes it: each backslash doubled.
    const std::string windowsName = std::regex_replace(folder, std::regex("/"), R"(\\)");
    checks.verify(warnings.find(windowsName + "\":") != std::string::npos,
        (row + ": and the folder, in UTF-8:\n").append(warnings));
}

// Three turns in the folder named, made for the test, with or without the pictures.
void playsInFolder(const std::u8string &name, bool withPictures)
{
    const Folder folder(name);
    const std::string folderInUtf8(name.begin(), name.end());
    const std::string row = folderInUtf8.substr(0, 40) + (withPictures ? ", with the pictures" : ", without");
    if (withPictures) {
        for (const wchar_t *file : {L"pugno.bmp", L"forbici.bmp", L"carta.bmp"})
            fs::copy_file(samplesFolder / file, file);
    }
    PlayOptions options;
    std::vector<SIZE> shown;
    options.atBox = [&](Form1 &form, int code) {
        if (code == HCBT_CREATEWND)
            shown.push_back(form.image1PictureSize());
        return false;
    };
    const Played played = play({0.1, 0.1, 0.5}, 3, options);
    checks.verify(played.texts
            == std::vector<std::string> {outcomeMessage(Hand::Fist, Hand::Fist), outcomeMessage(Hand::Fist, Hand::Fist),
                outcomeMessage(Hand::Scissors, Hand::Fist)},
        row + ": the turns go on");
    checks.compare(shown.size(), std::size_t {3}, row + ": reveals");
    for (const SIZE &picture : shown)
        checks.compare(describe({0, 0, picture.cx, picture.cy}),
            withPictures
                ? "0,0 131x117" // the samples' own size
                : describe({0, 0, tavrolo::formlayout::buttonPicture.width, tavrolo::formlayout::buttonPicture.height}),
            row + ": the picture shown");
    if (withPictures)
        checks.compare(played.warnings, std::string(), row + ": warnings");
    else
        checkMissingPicturesWarned(row, played.warnings, folderInUtf8);
}

// How many bytes the system below names a path with: under wine, a Linux
// path, which ends at 4,096 bytes; on Windows, the path's own UTF-16 units.
std::size_t systemPathLength(const fs::path &path)
{
    using UnixName = char *(CDECL *)(const wchar_t *);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr)
        return path.native().size();
    char *const name = unixName(path.c_str());
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    HeapFree(GetProcessHeap(), 0, name);
    return length;
}

// A folder's name, relative to the current folder, that makes the whole path
// `length` bytes as the system below names it, in folders of up to 200 characters.
fs::path relativeFolderOfSystemLength(std::size_t length)
{
    fs::path name = L"a";
    std::size_t reached = systemPathLength(fs::current_path() / name);
    for (wchar_t level = L'b'; reached < length; ++level) {
        const std::size_t part = std::min<std::size_t>(200, length - reached - 1);
        std::wstring folder(1, level);
        folder.append(part - 1, L'x');
        name /= folder;
        reached += part + 1;
    }
    return name;
}

// In a folder of any name, however deep, the pictures are shown; and when
// they are missing, the warnings name the folder in UTF-8.
void anyFolderKeepsItsPictures()
{
    const std::u8string plain = u8"tavrolo-folder";
    const std::u8string chinese = u8"\u6e38\u620f";
    // Past MAX_PATH (260) from the temporary folder, which is not at the root.
    std::u8string deep = u8"tavrolo-deep";
    for (int level = 0; level < 7; ++level)
        deep += u8"/a-folder-name-of-forty-characters-" + std::u8string(1, char8_t(u8'0' + level)) + u8"1234";
    for (const std::u8string &name : {plain, chinese, deep}) {
        for (const bool withPictures : {true, false})
            playsInFolder(name, withPictures);
    }
}

// The helper reads a request whole however long a path Windows allows:
// 32,767 UTF-16 units, here each three bytes in WTF-8 but for a lone
// surrogate's; and refuses one longer, rather than cutting it short.
void theLongestPathReachesTheHelperWhole()
{
    std::wstring path = L"C:\\";
    while (path.size() < 32767 - 1)
        path += path.size() % 200 == 0 ? L'\\' : L'\u6e38';
    path += static_cast<wchar_t>(0xD800); // a lone surrogate, as NTFS allows
    const std::string request = tavrolo::reveal::encodeRequest({{131, 117}, narrow(path)});
    const auto readThrough = [](const std::string &bytes) {
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        CreatePipe(&readEnd, &writeEnd, nullptr, 0);
        std::thread writer([&] {
            DWORD written = 0;
            WriteFile(writeEnd, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            CloseHandle(writeEnd);
        });
        std::optional<tavrolo::reveal::WireRequest> read = readHelperRequest(readEnd);
        writer.join();
        CloseHandle(readEnd);
        return read;
    };
    const std::optional<tavrolo::reveal::WireRequest> read = readThrough(request);
    checks.verify(read.has_value(), "the longest path's request is read");
    if (read) {
        checks.compare(read->fileName.size(), request.size() - tavrolo::reveal::sizesBytes, "bytes of the name");
        checks.verify(widen(read->fileName) == path, "the path, every unit of it");
    }
    const std::size_t room = tavrolo::reveal::maxWholePathRequestBytes - request.size();
    checks.verify(readThrough(request + std::string(room, 'x')).has_value(), "a request of the longest length is read");
    checks.verify(!readThrough(request + std::string(room + 1, 'x')).has_value(), "one a byte longer is refused");
}

// A 24-bit BMP of the size given, all one colour; or only its header, claiming that size.
std::string bitmapFile(std::int32_t width, std::int32_t height, bool headerOnly = false)
{
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3U;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::string file;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int byte = 0; byte < bytes; ++byte)
            file.push_back(static_cast<char>((value >> (8 * byte)) & 0xFF));
    };
    file += "BM";
    put(54 + pixelBytes, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixelBytes, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    if (!headerOnly)
        file.append(pixelBytes, '\x40');
    return file;
}

// The reveal's picture is stretched to the inside of the box's border, all
// of it, whatever its own size: a picture of one colour leaves none of the
// box's own showing.
void aPictureFillsTheBoxWhateverItsSize()
{
    constexpr COLORREF colour = RGB(0x40, 0x40, 0x40); // bitmapFile()'s
    for (const SIZE size : {SIZE {4, 3}, SIZE {131, 117}, SIZE {400, 100}}) {
        const std::string row = std::to_string(size.cx) + " x " + std::to_string(size.cy);
        const Folder folder("tavrolo-one-colour");
        for (const wchar_t *file : {L"pugno.bmp", L"forbici.bmp", L"carta.bmp"})
            std::ofstream(file, std::ios::binary) << bitmapFile(size.cx, size.cy);
        PlayOptions options;
        std::optional<Pixels> shown;
        options.atBox = [&](Form1 &form, int code) {
            if (code == HCBT_ACTIVATE && !shown) {
                const HWND image1 = GetDlgItem(form.handle(), Form1::Image1Id);
                UpdateWindow(image1);
                shown = screenshot(image1);
            }
            return false;
        };
        const Played played = play({0.1}, 1, options);
        checks.compare(played.warnings, std::string(), row + ": warnings");
        checks.verify(shown.has_value() && !shown->values.empty(), row + ": the box was seen");
        if (!shown)
            continue;
        const auto alike
            = [](std::uint32_t pixel, std::uint32_t wanted) { return std::abs(int(pixel) - int(wanted)) <= 2; };
        const auto others = std::count_if(shown->values.begin(), shown->values.end(), [&](std::uint32_t pixel) {
            return !alike(pixel >> 16 & 0xffU, GetRValue(colour)) || !alike(pixel >> 8 & 0xffU, GetGValue(colour))
                || !alike(pixel & 0xffU, GetBValue(colour));
        });
        checks.compare(others, std::ptrdiff_t {0}, row + ": pixels of the box not the picture's colour");
    }
}

// A reveal picture larger than the box is read at the box's device pixels on
// every screen scale, so that it is as sharp as the screen can show it.
void revealsAreReadForTheScale()
{
    const Folder folder("tavrolo-large-pictures");
    for (const wchar_t *file : {L"pugno.bmp", L"forbici.bmp", L"carta.bmp"})
        std::ofstream(file, std::ios::binary) << bitmapFile(600, 540);
    PlayOptions options;
    SIZE held {};
    SIZE inside {};
    options.atBox = [&](Form1 &form, int code) {
        if (code == HCBT_CREATEWND) {
            held = form.image1PictureSize();
            inside = tavrolo::test::clientSize(GetDlgItem(form.handle(), Form1::Image1Id));
        }
        return false;
    };
    const Played played = play({0.1}, 1, options);
    checks.compare(played.warnings, std::string(), "warnings");
    checks.compare(describe({0, 0, held.cx, held.cy}), describe({0, 0, inside.cx, inside.cy}),
        "the picture held, against the box's inside, in device pixels at " + std::to_string(expectedDpi)
            + " dots per inch");
}

void revealPictureBounds()
{
    const Folder folder("tavrolo-bad-pictures");
    const auto write
        = [](const char *name, const std::string &contents) { std::ofstream(name, std::ios::binary) << contents; };
    write("small.bmp", bitmapFile(20, 10));
    write("large.bmp", bitmapFile(400, 300));
    write("words.bmp", "not a picture at all\n");
    write("empty.bmp", "");
    write("huge.bmp", std::string(8 * 1024 * 1024 + 1, 'x'));
    write("giant.bmp", bitmapFile(30000, 30000, true));
    fs::create_directory("folder.bmp");

    struct Row {
        const wchar_t *name;
        SIZE size; // of the bitmap, when it is read
        const char *failure; // otherwise
    };
    const std::array<Row, 8> rows {{
        {L"small.bmp", {20, 10}, ""},
        {L"large.bmp", {131, 117}, ""}, // scaled to the box
        {L"missing.bmp", {}, "there is no such file"},
        {L"folder.bmp", {}, "it is a folder, not a picture"},
        {L"words.bmp", {}, "it is not a picture the game can read"},
        {L"empty.bmp", {}, "it is not a picture the game can read"},
        {L"huge.bmp", {}, "it is larger than 8 MiB"},
        {L"giant.bmp", {}, "decoding it needs more memory than a picture may take"},
    }};
    // Not about the deadline: one a busy machine meets.
    RevealPictureLoader loader(RevealPictureLoader::installedHelper(), JobCalls {}, patientDeadline);
    for (const Row &row : rows) {
        const std::string name = narrow(row.name);
        const RevealPictureLoader::Loaded loaded = loader.load(row.name, {131, 117}, RGB(240, 240, 240));
        checks.compare(loaded.failure, std::string(row.failure), name + " failure");
        checks.compare(loaded.picture != nullptr, row.failure[0] == '\0', name + " gives a bitmap");
        if (loaded.picture) {
            BITMAP info {};
            GetObjectW(loaded.picture.get(), sizeof(info), &info);
            checks.compare(info.bmWidth, row.size.cx, name + " width");
            checks.compare(info.bmHeight, row.size.cy, name + " height");
        }
    }
}

// The folder the test's program is in, beside which the game's picture helper is put.
fs::path programFolder()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return fs::path(path).parent_path();
}

// How many processes of that program's name are running.
int runningProcesses(const std::wstring &program)
{
    const KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W process {};
    process.dwSize = sizeof(process);
    int running = 0;
    for (BOOL more = Process32FirstW(snapshot.get(), &process); more != 0;
         more = Process32NextW(snapshot.get(), &process))
        running += program == std::wstring_view(&process.szExeFile[0]) ? 1 : 0;
    return running;
}

// The process's peak working set so far. Windows cannot reset it: a reveal
// that stays below the peak of the good one before it has not swollen the game.
SIZE_T peakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters {};
    counters.cb = sizeof(counters);
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) != 0 ? counters.PeakWorkingSetSize
                                                                                       : 0;
}

// One of the outcomes a row of hostile files accepts: the picture itself, shown with no warning.
const std::string thePicture = "the picture";

// Image1's inside at 96 dots per inch, which a picture larger than it is read at.
SIZE boxInside()
{
    const tavrolo::PixelSize inside = tavrolo::formlayout::image1Pixels(1.0);
    return {static_cast<LONG>(inside.width), static_cast<LONG>(inside.height)};
}

// Checks a reveal's outcome against those a row accepts: the picture, shown
// whole with no warning, held at `picture`; or the game's own picture of the
// fist and a warning naming the file once, with one of the reasons.
void checkRevealOutcome(const std::string &name, const std::vector<std::string> &outcomes, const std::string &warnings,
    SIZE shown, SIZE picture)
{
    const bool pictureShown = warnings.empty();
    const auto accepted = [&](const std::string &outcome) {
        return pictureShown ? outcome == thePicture
                            : outcome != thePicture && warnings.find(outcome) != std::string::npos;
    };
    checks.verify(std::any_of(outcomes.begin(), outcomes.end(), accepted),
        (name + (pictureShown ? ": the picture was shown, with no warning" : ": the reason is in the warning:\n"))
            .append(warnings));
    if (!pictureShown) {
        const std::size_t named = warnings.find("pugno.bmp");
        checks.verify(named != std::string::npos && warnings.find("pugno.bmp", named + 1) == std::string::npos,
            name + ": the warning names the file once");
    }
    const SIZE expected = pictureShown
        ? picture
        : SIZE {tavrolo::formlayout::buttonPicture.width, tavrolo::formlayout::buttonPicture.height};
    checks.verify(shown.cx == expected.cx && shown.cy == expected.cy,
        name + (pictureShown ? ": the picture, as the box shows it" : ": the game's own picture of the fist"));
}

// The hostile files that the Linux tests make (writebadrevealfiles), each put
// in place of the fist's reveal picture; and a folder in its place, a helper
// that is missing and one that never answers. Each reveal ends within the
// turn and the deadline, with the game's own picture and the reason, or with
// the picture; the game's memory stays within 16 MiB of a good reveal's.
void hostileFilesCannotFreezeOrSwellTheGame()
{
    std::array<wchar_t, MAX_PATH> madeIn {};
    if (GetEnvironmentVariableW(L"TAVROLO_HOSTILE_FILES", madeIn.data(), static_cast<DWORD>(madeIn.size())) == 0) {
        checks.verify(false, "TAVROLO_HOSTILE_FILES names the folder of hostile files");
        return;
    }
    const fs::path hostile = fs::absolute(madeIn.data());
    const fs::path beside = programFolder();

    struct Row {
        const char *name;
        const wchar_t *file; // put in place of pugno.bmp; none: a folder there
        fs::path helper; // none: the game's own
        std::vector<std::string> outcomes; // each accepted: a reason in the warning, or thePicture
        // The picture as the game holds it when it is shown: read at the
        // box's size when larger than the box, at its own when smaller.
        SIZE picture = boxInside();
    };
    // Where the deadline decides, a faster or a slower machine than the one a
    // row was written on may end the other way; and wine enforces no job
    // memory limit, so there the deadline or the picture ends what a memory
    // limit ends on Windows. The bounds below hold whichever it is.
    const std::string tookLonger = "took longer";
    const std::string moreMemory = "more memory";
    const std::string notOurFormat = "not a picture the game can read";
    const std::array<Row, 12> rows {{
        {"a 2048 x 2048 progressive JPEG", L"progressive.jpg", {}, {thePicture, tookLonger}}, // the good reveal, first
        {"a JPEG with 100,000 scans", L"many-scans.jpg", {}, {tookLonger, thePicture}},
        {"a PNG with compressed text", L"compressed-text.png", {}, {tookLonger, moreMemory, thePicture}, {1, 1}},
        {"an RLE8 bitmap claiming 3000 x 3000", L"rle8-3000.bmp", {}, {moreMemory}},
        {"a GIF of 300 frames at 2048 x 2048", L"300-frames.gif", {}, {tookLonger, moreMemory, thePicture}},
        // Within every bound, but as slow to decode as the deadline on a slow machine.
        {"a 16-bit PNG at 2048 x 2048", L"16-bit.png", {}, {thePicture, tookLonger}},
        // Formats that other decoders would read: never handed to one.
        {"a TIFF", L"red.tiff", {}, {notOurFormat}},
        {"a RIFF file saying WebP", L"riff.webp", {}, {notOurFormat}},
        {"a JPEG XR header", L"header.jxr", {}, {notOurFormat}},
        {"a folder", nullptr, {}, {"it is a folder"}},
        {"no picture helper", L"progressive.jpg", beside / L"no-such-helper.exe", {"could not be started"}},
        {"a helper that never answers", L"progressive.jpg", beside / L"tst_hanginghelper.exe",
            {tavrolo::reveal::pastTheDeadline(tavrolo::reveal::deadlineMilliseconds)}},
    }};
    SIZE_T goodPeak = 0;
    for (const Row &row : rows) {
        const std::string name = row.name;
        const Folder folder(L"tavrolo-hostile");
        if (row.file != nullptr)
            fs::copy_file(hostile / row.file, L"pugno.bmp");
        else
            fs::create_directory(L"pugno.bmp");

        PlayOptions options;
        options.pictureHelper = row.helper.wstring();
        options.revealDeadline = tavrolo::reveal::deadlineMilliseconds;
        LARGE_INTEGER frequency {};
        LARGE_INTEGER filling {};
        LONGLONG revealMilliseconds = -1;
        SIZE shown {};
        QueryPerformanceFrequency(&frequency);
        options.afterTick = [&](Form1 &, int tick) {
            if (tick == 49)
                QueryPerformanceCounter(&filling);
        };
        options.atBox = [&](Form1 &form, int code) {
            if (code == HCBT_CREATEWND) {
                LARGE_INTEGER now {};
                QueryPerformanceCounter(&now);
                revealMilliseconds = (now.QuadPart - filling.QuadPart) * 1000 / frequency.QuadPart;
                shown = form.image1PictureSize();
            }
            return false;
        };
        const Played played = play({0.1}, 1, options);
        checks.verify(played.ticksAtBox == std::vector<int> {50}, name + ": the box comes at tick 50");
        // From the tick before the bar fills: the reveal, and one tick's wait.
        checks.verify(revealMilliseconds >= 0 && revealMilliseconds < revealEndsWithin,
            name + ": the reveal held the window " + std::to_string(revealMilliseconds) + " ms");
        checkRevealOutcome(name, row.outcomes, played.warnings, shown, row.picture);
        if (goodPeak == 0)
            goodPeak = peakWorkingSet();
        checks.compare(runningProcesses(L"tst_hanginghelper.exe"), 0, name + ": helpers left running");
    }
    const SIZE_T grew = peakWorkingSet() - goodPeak;
    checks.verify(goodPeak > 0 && grew < SIZE_T {16} * 1024 * 1024,
        "the game's peak memory grew by " + std::to_string(grew / 1024) + " KiB over a good reveal's");
}

// The colour at the middle of a bitmap.
COLORREF middleOf(HBITMAP bitmap)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const SIZE size = bitmapSize(bitmap);
    const COLORREF colour = GetPixel(dc, size.cx / 2, size.cy / 2);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

// Overwrites the bitmap file in place, pixels only: the same name, the same
// size and the same file, new contents.
bool paintBitmapFileRed(const fs::path &file)
{
    std::fstream bitmap(file, std::ios::in | std::ios::out | std::ios::binary);
    std::array<unsigned char, 14> header {};
    if (!bitmap.read(reinterpret_cast<char *>(header.data()), header.size()))
        return false;
    const std::uint32_t pixelsAt = header[10] | (header[11] << 8U) | (header[12] << 16U) | (header[13] << 24U);
    const auto size = static_cast<std::uint32_t>(fs::file_size(file));
    bitmap.seekp(pixelsAt);
    for (std::uint32_t at = pixelsAt; at + 3 <= size; at += 3)
        bitmap.write("\0\0\xff", 3); // blue, green, red; the rows' padding too
    return static_cast<bool>(bitmap.flush());
}

// What a reveal file gave is kept while the file stays as it is: a helper is
// started for a file the first time it is revealed, and for no reveal after;
// one is started ahead only while a file is not yet kept. Twenty seconds of
// play, and a short game that shows only the fist.
void keptPicturesNeedNoHelper()
{
    struct Row {
        const char *name;
        std::vector<double> draws;
        int helpers;
    };
    // clang-format off
    const std::array<Row, 2> rows {{
        // One helper for each file, each started ahead of its first reveal.
        {"twenty turns of every hand", {0.1, 0.5, 0.9, 0.1, 0.5, 0.9, 0.1, 0.5, 0.9, 0.1, 0.5, 0.9, 0.1, 0.5, 0.9,
                                        0.1, 0.5, 0.9, 0.1, 0.5}, 3},
        // The fist's, and one started ahead for the scissors or the paper, which never come.
        {"five turns of the fist", {0.1, 0.1, 0.1, 0.1, 0.1}, 2},
    }};
    // clang-format on
    for (const Row &row : rows) {
        const std::string name = row.name;
        int helpers = -1;
        PlayOptions options;
        options.afterTick = [&](Form1 &form, int) { helpers = form.helpersStarted(); };
        const Played played = play(row.draws, row.draws.size(), options);
        checks.compare(played.ticksAtBox.size(), row.draws.size(), name + ": every turn has its box");
        checks.compare(helpers, row.helpers, name + ": helpers started");
        checks.compare(played.warnings, std::string(), name + ": no warnings");
    }
}

// A reveal file written anew between two turns, in place, to the same size
// and within the same second, is shown new at the next reveal.
void aRewrittenPictureIsShownNew()
{
    const Folder folder(L"tavrolo-rewritten");
    fs::copy_file(samplesFolder / L"pugno.bmp", L"pugno.bmp");
    std::vector<COLORREF> middles;
    bool rewritten = false;
    PlayOptions options;
    options.atBox = [&](Form1 &form, int code) {
        if (code == HCBT_CREATEWND) {
            middles.push_back(middleOf(form.image1Bitmap()));
            rewritten = rewritten || paintBitmapFileRed(L"pugno.bmp");
        }
        return false;
    };
    const Played played = play({0.1, 0.1}, 2, options);
    checks.verify(rewritten, "the picture was written anew");
    checks.verify(middles.size() == 2 && middles.at(0) != RGB(255, 0, 0), "the first reveal shows the sample");
    checks.verify(middles.size() == 2 && middles.at(1) == RGB(255, 0, 0), "the second shows the picture written since");
    checks.compare(played.warnings, std::string(), "no warnings");
}

// Only the six raster formats meet a decoder, each its own built-in one made
// by its class id; a file in any other format meets none, whatever decoders
// the machine has (wine reads TIFF, for one).
void onlyTheSixFormatsMeetADecoder()
{
    std::array<wchar_t, MAX_PATH> madeIn {};
    if (GetEnvironmentVariableW(L"TAVROLO_HOSTILE_FILES", madeIn.data(), static_cast<DWORD>(madeIn.size())) == 0) {
        checks.verify(false, "TAVROLO_HOSTILE_FILES names the folder of hostile files");
        return;
    }
    const fs::path hostile = madeIn.data();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        Microsoft::WRL::ComPtr<IWICImagingFactory> factory;
        checks.verify(
            SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))),
            "the imaging component starts");
        struct Row {
            fs::path file;
            const CLSID *decoder; // the one made for it; none: no decoder at all
            Status status;
        };
        const std::array<Row, 5> rows {{
            {samplesFolder / L"pugno.bmp", &CLSID_WICBmpDecoder, Status::Decoded},
            {hostile / L"progressive.jpg", &CLSID_WICJpegDecoder, Status::Decoded},
            {hostile / L"red.tiff", nullptr, Status::NotAPicture},
            {hostile / L"riff.webp", nullptr, Status::NotAPicture},
            {hostile / L"header.jxr", nullptr, Status::NotAPicture},
        }};
        for (const Row &row : rows) {
            const std::string name = row.file.filename().string();
            std::ifstream file(row.file, std::ios::binary);
            const std::vector<std::uint8_t> contents(
                (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            std::vector<CLSID> made;
            const tavrolo::wic::Decoded decoded
                = tavrolo::wic::decodeContents(*factory.Get(), contents, {131, 117}, [&](const CLSID &decoder) {
                      made.push_back(decoder);
                      return tavrolo::wic::builtInDecoder(decoder);
                  });
            checks.compare(static_cast<int>(decoded.status), static_cast<int>(row.status), name + ": its status");
            checks.verify(row.decoder != nullptr ? made.size() == 1 && made.front() == *row.decoder : made.empty(),
                name + (row.decoder != nullptr ? ": its own decoder, and no other" : ": no decoder"));
        }
    }
    CoUninitialize();
}

} // namespace

// tst_win32form [DPI [CASE]]: every case, or one, on a screen of that many dots per inch (96 if none given).
// A picture whose path is as long as the system allows is shown. Under wine,
// whose paths are Linux's, that is 4,095 bytes. (The current folder cannot be
// that deep there: wine 8 overruns its own memory once it passes about 550
// characters, so the picture is named relative to a shorter one.)
void aPictureAtTheLongestPathIsShown()
{
    const Folder folder("tavrolo-longest");
    const fs::path picture
        = relativeFolderOfSystemLength(4095 - std::wstring_view(L"/pugno.bmp").size()) / L"pugno.bmp";
    fs::create_directories(picture.parent_path());
    fs::copy_file(samplesFolder / L"pugno.bmp", picture);
    checks.compare(systemPathLength(fs::current_path() / picture), std::size_t {4095}, "the picture's path, in bytes");
    RevealPictureLoader loader(RevealPictureLoader::installedHelper(), JobCalls {}, patientDeadline);
    const RevealPictureLoader::Loaded loaded = loader.load(picture.native(), {131, 117}, RGB(240, 240, 240));
    checks.compare(loaded.failure, std::string(), "no failure");
    checks.verify(loaded.picture != nullptr, "the picture is shown");
}

// Whatever a taken-over helper writes back, and however it ends, the game
// shows its own picture with a reason, within a second, with no more memory
// than a good reveal's and a box's worth, and leaves no helper running.
void noAnswerAHelperWritesHarmsTheGame()
{
    const Folder folder("tavrolo-lying-helper");
    fs::copy_file(samplesFolder / L"forbici.bmp", L"forbici.bmp");
    const std::string tooLarge = "the picture helper answered with more than a picture the size of the box";
    const std::string notWhole = "the picture helper's answer was not a whole picture";
    const std::string crashed = "decoding it made the picture helper crash";
    const std::string tookTooLong = tavrolo::reveal::pastTheDeadline(tavrolo::reveal::deadlineMilliseconds);
    // clang-format off
    struct Row {
        const wchar_t *lie;
        std::string reason;
        std::string orReason; // where another is as sound
    };
    const std::array<Row, 11> rows {{
        {L"larger than the box", tooLarge, {}},
        {L"0 x 0", notWhole, {}},
        {L"0xFFFFFFFF squared", notWhole, {}},
        {L"a header and no pixels", notWhole, {}},
        {L"pixels and no header", notWhole, {}},
        {L"a second answer", notWhole, {}},
        {L"64 MiB", tooLarge, {}},
        {L"before the request", notWhole, {}},
        {L"a status no helper gives", crashed, {}},
        // Wine starts its debugger on the crashed helper, which the game ends at the deadline.
        {L"a crash", crashed, tookTooLong},
        {L"no end", tookTooLong, {}},
    }};
    // clang-format on
    {
        RevealPictureLoader good(RevealPictureLoader::installedHelper(), JobCalls {}, patientDeadline);
        checks.verify(good.load(L"forbici.bmp", {131, 117}, RGB(240, 240, 240)).picture != nullptr, "a good reveal");
    }
    const SIZE_T goodPeak = peakWorkingSet();
    const std::wstring lying = (programFolder() / L"tst_lyinghelper.exe").native();
    for (const Row &row : rows) {
        const std::string name = narrow(row.lie);
        SetEnvironmentVariableW(L"TAVROLO_LIE", row.lie);
        RevealPictureLoader loader(lying);
        // Started ahead, as the game starts it, and asked once it has written what it writes early.
        const fs::path ready = fs::current_path() / L"ready";
        fs::remove(ready);
        SetEnvironmentVariableW(L"TAVROLO_LIE_READY", ready.c_str());
        loader.startHelperAheadFor({L"forbici.bmp"}, {131, 117});
        for (int look = 0; look < 1000 && !fs::exists(ready); ++look)
            Sleep(5);
        checks.verify(fs::exists(ready), name + ": the helper started");
        const ULONGLONG started = GetTickCount64();
        const RevealPictureLoader::Loaded loaded = loader.load(L"forbici.bmp", {131, 117}, RGB(240, 240, 240));
        const ULONGLONG tookMs = GetTickCount64() - started;
        checks.verify(loaded.picture == nullptr, name + ": no picture");
        checks.verify(loaded.failure.starts_with(row.reason)
                || (!row.orReason.empty() && loaded.failure.starts_with(row.orReason)),
            name + ": the reason: " + loaded.failure);
        checks.verify(tookMs < static_cast<ULONGLONG>(revealEndsWithin),
            name + ": the reveal took " + std::to_string(tookMs) + " ms");
        checks.verify(peakWorkingSet() < goodPeak + SIZE_T {16} * 1024 * 1024, name + ": the game's memory");
        checks.compare(runningProcesses(L"tst_lyinghelper.exe"), 0, name + ": helpers left running");
    }
    SetEnvironmentVariableW(L"TAVROLO_LIE", nullptr);
    SetEnvironmentVariableW(L"TAVROLO_LIE_READY", nullptr);
}

BOOL WINAPI refuseTheJob(HANDLE /*job*/, HANDLE /*process*/)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL WINAPI refuseTheLimits(HANDLE /*job*/, JOBOBJECTINFOCLASS /*kind*/, LPVOID /*limits*/, DWORD /*size*/)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// A helper that cannot be held to its limits (the job refuses them, or will
// not take it) never runs; the reveal says why, which is the machine's doing:
// the next reveal tries again, and says it again.
void aHelperOutsideItsJobNeverRuns()
{
    const Folder folder("tavrolo-no-job");
    fs::copy_file(samplesFolder / L"pugno.bmp", L"pugno.bmp");
    const std::wstring helper = RevealPictureLoader::installedHelper();
    const std::wstring helperName = fs::path(helper).filename().native();
    const int runningBefore = runningProcesses(helperName);
    for (const auto &[row, calls] : {std::pair("the job refuses the helper", JobCalls {.assign = refuseTheJob}),
             std::pair("the job refuses its limits", JobCalls {.setLimits = refuseTheLimits})}) {
        const std::string name = row;
        RevealPictureLoader loader(helper, calls);
        for (const char *reveal : {"first", "second"}) {
            const RevealPictureLoader::Loaded loaded = loader.load(L"pugno.bmp", {131, 117}, RGB(240, 240, 240));
            checks.verify(loaded.picture == nullptr, name + ", " + reveal + " reveal: no picture");
            checks.compare(loaded.failure, std::string("the picture helper could not be held to its limits"),
                name + ", " + reveal + " reveal: the reason");
        }
        checks.compare(loader.helpersStarted(), 0, name + ": helpers that ran");
        checks.compare(runningProcesses(helperName), runningBefore, name + ": no helper left running");
    }
}

// A helper that cannot write its answer (the game's end of the pipe is gone)
// says so in its status, which is the machine's doing (revealpolicy.h).
void aHelperThatCannotAnswerSaysSo()
{
    const Folder folder("tavrolo-no-answer");
    fs::copy_file(samplesFolder / L"forbici.bmp", L"forbici.bmp");
    std::optional<Pipe> input = pipeToHelper(true, 0);
    std::optional<Pipe> output = pipeToHelper(false, 0);
    checks.verify(input && output, "the pipes");
    if (!input || !output)
        return;
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input->helpers.get();
    startup.hStdOutput = output->helpers.get();
    const std::wstring helper = RevealPictureLoader::installedHelper();
    std::wstring commandLine = L"\"" + helper + L"\"";
    PROCESS_INFORMATION started {};
    checks.verify(CreateProcessW(helper.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &started)
            != 0,
        "the helper starts");
    const KernelHandle process(started.hProcess);
    const KernelHandle thread(started.hThread);
    input->helpers.reset();
    output->helpers.reset();
    output->games.reset(); // no one reads its answer
    sendRequest(
        input->games, tavrolo::reveal::encodeRequest({{131, 117}, narrow(fs::absolute(L"forbici.bmp").native())}));
    checks.compare(WaitForSingleObject(process.get(), patientDeadline), DWORD {WAIT_OBJECT_0}, "the helper ends");
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    checks.compare(exitCode, static_cast<DWORD>(Status::NotWritten), "its status");
}

// What the game holds of the system's, counted by the system.
struct Holdings {
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    DWORD handles = 0;
    // The handle a new kernel object gets: the lowest free one, which a lost
    // handle pushes up. Wine counts no handles, GDI or USER objects (it says 0).
    std::uintptr_t nextHandle = 0;
    SIZE_T privateBytes = 0;
    int threads = 0;
    int helpers = 0; // picture helpers alive that the game started

    static Holdings now()
    {
        Holdings held;
        held.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        held.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
        GetProcessHandleCount(GetCurrentProcess(), &held.handles);
        if (const KernelHandle probe(CreateEventW(nullptr, TRUE, FALSE, nullptr)); probe)
            held.nextHandle = reinterpret_cast<std::uintptr_t>(probe.get());
        PROCESS_MEMORY_COUNTERS memory {};
        if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory)) != 0)
            held.privateBytes = memory.PagefileUsage;
        const DWORD self = GetCurrentProcessId();
        const KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD | TH32CS_SNAPPROCESS, 0));
        THREADENTRY32 thread {};
        thread.dwSize = sizeof(thread);
        for (BOOL more = Thread32First(snapshot.get(), &thread); more; more = Thread32Next(snapshot.get(), &thread))
            held.threads += thread.th32OwnerProcessID == self ? 1 : 0;
        PROCESSENTRY32W process {};
        process.dwSize = sizeof(process);
        for (BOOL more = Process32FirstW(snapshot.get(), &process); more;
             more = Process32NextW(snapshot.get(), &process))
            held.helpers += process.th32ParentProcessID == self
                    && _wcsicmp(std::data(process.szExeFile), L"TavroloPictureHelper.exe") == 0
                ? 1
                : 0;
        return held;
    }

    [[nodiscard]] std::string describe() const
    {
        return std::to_string(gdiObjects) + " GDI objects, " + std::to_string(userObjects) + " USER objects, "
            + std::to_string(handles) + " kernel handles (the next one " + std::to_string(nextHandle) + "), "
            + std::to_string(privateBytes) + " private bytes, " + std::to_string(threads) + " threads, "
            + std::to_string(helpers) + " helpers alive";
    }
};

// Pictures that change every few turns (the samples, changed ones, hostile
// files and none), each tick posted as soon as the last has ended. What the
// game holds at the last turn is what it held at the hundredth, and no helper
// outlives its reveal.
void aLongGameLosesNothing()
{
    namespace longgame = tavrolo::test::longgame;
    std::array<wchar_t, MAX_PATH> madeIn {};
    if (GetEnvironmentVariableW(L"TAVROLO_HOSTILE_FILES", madeIn.data(), static_cast<DWORD>(madeIn.size())) == 0) {
        checks.verify(false, "TAVROLO_HOSTILE_FILES names the folder of hostile files");
        return;
    }
    const fs::path hostile = fs::absolute(madeIn.data());
    const std::array<const wchar_t *, 3> names {L"pugno.bmp", L"forbici.bmp", L"carta.bmp"};
    std::array<std::string, 3> samples;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::ifstream file(samplesFolder / names.at(i), std::ios::binary);
        samples.at(i).assign(std::istreambuf_iterator<char>(file), {});
    }
    const Folder folder(L"tavrolo-long-game");
    bool picturesPut = true;
    const auto putPictures = [&](int turn) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::error_code ignored;
            fs::remove(names.at(i), ignored);
            std::string contents;
            switch (longgame::beforeTurn(turn)) {
            case longgame::Pictures::Samples: contents = samples.at(i); break;
            case longgame::Pictures::Changed: contents = longgame::changedPicture(samples.at(i), turn); break;
            case longgame::Pictures::Hostile:
                picturesPut
                    = fs::copy_file(hostile / longgame::hostileFileBefore(turn), names.at(i), ignored) && picturesPut;
                continue;
            case longgame::Pictures::Missing: continue;
            }
            std::ofstream file(names.at(i), std::ios::binary);
            picturesPut = static_cast<bool>(file.write(contents.data(), static_cast<std::streamsize>(contents.size())))
                && picturesPut;
        }
    };
    putPictures(0);

    const int turns = longgame::turns(longgame::shortFormTurnsUnderWine);
    std::vector<double> draws;
    draws.reserve(static_cast<std::size_t>(turns));
    for (int turn = 0; turn < turns; ++turn)
        draws.push_back((turn * 7 % 3) / 3.0 + 0.1);
    std::size_t boxesSeen = 0;
    Holdings atFirstMeasure;
    PlayOptions options;
    options.timerKind = FormTimer::Kind::Driven;
    tavrolo::PixelSize box {};
    options.afterTick = [&](Form1 &form, int) {
        if (player->played.ticksAtBox.size() == boxesSeen)
            return;
        boxesSeen = player->played.ticksAtBox.size();
        if (boxesSeen == longgame::measuredFirstAtTurn) {
            atFirstMeasure = Holdings::now();
            box = form.imagePixels();
        }
        if (longgame::putBefore(static_cast<int>(boxesSeen)))
            putPictures(static_cast<int>(boxesSeen));
    };
    const Played played = play(draws, static_cast<std::size_t>(turns), options);
    const Holdings atEnd = Holdings::now();
    checks.compare(played.ticksAtBox.size(), static_cast<std::size_t>(turns), "every turn has its box");
    checks.verify(picturesPut, "the pictures were put in place before each turn");
    std::printf("long game: at turn %d, %s; at turn %d, %s\n", longgame::measuredFirstAtTurn,
        atFirstMeasure.describe().c_str(), turns, atEnd.describe().c_str());
    checks.verify(atEnd.gdiObjects <= atFirstMeasure.gdiObjects, "no GDI object is lost");
    checks.verify(atEnd.userObjects <= atFirstMeasure.userObjects, "no USER object is lost");
    checks.verify(atEnd.handles <= atFirstMeasure.handles, "no kernel handle is lost");
    checks.verify(atEnd.threads <= atFirstMeasure.threads, "no thread is left");
    checks.compare(atEnd.helpers, 0, "no helper outlives its reveal");
    checks.verify(
        atEnd.nextHandle <= atFirstMeasure.nextHandle, "no kernel handle is lost, as a new one's number says");
    // Wine's private bytes are its heap and mappings, GDI objects among them.
    checks.verify(atEnd.privateBytes
            <= atFirstMeasure.privateBytes + static_cast<SIZE_T>(longgame::keptPicturesBound(box.width, box.height)),
        "the private bytes grow by no more than the kept pictures");

    // Each warning once for its file and reason, naming the file and its folder.
    std::istringstream lines(played.warnings);
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);)
        checks.verify(seen.insert(line).second, "warned once: " + line);
    checks.verify(seen.size() >= longgame::fewestWarnings && seen.size() <= longgame::mostWarnings,
        "one warning for each file and reason:\n" + played.warnings);
}

int main(int argc, char **argv)
{
    instance = GetModuleHandleW(nullptr);
    samplesFolder = fs::current_path();
    if (argc > 1)
        expectedDpi = static_cast<UINT>(std::stoul(argv[1]));
    INITCOMMONCONTROLSEX controls {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const std::string only = argc > 2 ? argv[2] : "";
    // The long game runs on its own, named, beside the rest (tst_windows_long_game).
    if (only == "aLongGameLosesNothing")
        return checks.run(only, {{"aLongGameLosesNothing", aLongGameLosesNothing}});
    const int status = checks.run(only,
        {
            {"windowAndControls", windowAndControls},
            {"choicesAreOneGroup", choicesAreOneGroup},
            {"buttonsDrawnForTheScale", buttonsDrawnForTheScale},
            {"wholeTurnsThroughTheWindow", wholeTurnsThroughTheWindow},
            {"ticksGoOnInModalLoops", ticksGoOnInModalLoops},
            {"closingMidTurnIsQuiet", closingMidTurnIsQuiet},
            {"namedToAssistiveTools", namedToAssistiveTools},
            {"arrowKeysMoveTheChoice", arrowKeysMoveTheChoice},
            {"anyFolderKeepsItsPictures", anyFolderKeepsItsPictures},
            {"aPictureFillsTheBoxWhateverItsSize", aPictureFillsTheBoxWhateverItsSize},
            {"revealPictureBounds", revealPictureBounds},
            {"revealsAreReadForTheScale", revealsAreReadForTheScale},
            {"hostileFilesCannotFreezeOrSwellTheGame", hostileFilesCannotFreezeOrSwellTheGame},
            {"keptPicturesNeedNoHelper", keptPicturesNeedNoHelper},
            {"aRewrittenPictureIsShownNew", aRewrittenPictureIsShownNew},
            {"onlyTheSixFormatsMeetADecoder", onlyTheSixFormatsMeetADecoder},
            {"theLongestPathReachesTheHelperWhole", theLongestPathReachesTheHelperWhole},
            {"aPictureAtTheLongestPathIsShown", aPictureAtTheLongestPathIsShown},
            {"aHelperOutsideItsJobNeverRuns", aHelperOutsideItsJobNeverRuns},
            {"aHelperThatCannotAnswerSaysSo", aHelperThatCannotAnswerSaysSo},
            {"noAnswerAHelperWritesHarmsTheGame", noAnswerAHelperWritesHarmsTheGame},
        });
    return status;
}
