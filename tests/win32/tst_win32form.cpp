// Form1 over the Windows API, driven through its real message loop and timer.
// Run from a copy of the samples folder.

#include "checks.h"
#include "form1.h"
#include "listrandom.h"
#include "messageloop.h"
#include "revealpictureloader.h"
#include "windowreading.h"

#include <commctrl.h>
#include <objbase.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tavrolo::test::Checks;

namespace {

Checks checks;
HINSTANCE instance = nullptr;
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
    const std::array<Control, 6> controls {{
        {Form1::Pb1Id, "pb1", {24, 176, 385, 185}, true, true},
        {Form1::Option1Id, "Option1", {40, 200, 145, 297}, true, true},
        {Form1::Option2Id, "Option2", {152, 200, 257, 297}, true, true},
        {Form1::Option3Id, "Option3", {264, 200, 369, 297}, true, true},
        {Form1::Image1Id, "Image1", {136, 32, 269, 151}, true, true},
        {Form1::Label1Id, "Label1", {32, 32, 73, 81}, false, false},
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
        checks.compare(describe({0, 0, info.bmWidth, info.bmHeight}), describe({0, 0, atScale(101), atScale(95)}),
            "button " + std::to_string(id) + " picture size");
    }

    // The order of the controls on the window is Windows' tab order and radio group.
    std::vector<int> order;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        order.push_back(GetDlgCtrlID(child));
    const std::vector<int> tabOrder {
        Form1::Option1Id, Form1::Option2Id, Form1::Option3Id, Form1::Pb1Id, Form1::Label1Id, Form1::Image1Id};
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

// Plays turns in the real message loop, closing each outcome box with Return
// as a player would, until `boxes` boxes have been closed or the window is.
struct Played {
    std::vector<int> ticksAtBox;
    std::vector<std::string> titles;
    std::vector<std::string> texts;
    std::string warnings;
    int ticks = 0;
    int ticksInModalLoops = 0; // ticks that came while a menu or a move loop of Windows' own ran
    int status = -1; // the message loop's
};

// What a test does beside playing.
struct PlayOptions {
    FormTimer::Kind timerKind = FormTimer::Kind::HighResolution;
    std::function<void(HWND form, int tick)> afterTick; // after each tick, the count so far
    std::function<bool(HWND form, int code)> atBox; // as the box is made and shown; true if it handled it
};

struct Player {
    Played played;
    std::size_t boxes = 0;
    HWND form = nullptr;
    const PlayOptions *options = nullptr;
};
Player *player = nullptr;

LRESULT CALLBACK watchBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    auto *const window = reinterpret_cast<HWND>(wParam);
    if ((code == HCBT_CREATEWND || code == HCBT_ACTIVATE) && tavrolo::test::isMessageBox(window)
        && player->options->atBox && player->options->atBox(player->form, code))
        return CallNextHookEx(nullptr, code, wParam, lParam);
    if (code == HCBT_ACTIVATE && tavrolo::test::isMessageBox(window)) {
        Played &played = player->played;
        played.ticksAtBox.push_back(played.ticks + 1); // the tick that opened it has not ended yet
        played.titles.push_back(windowText(window));
        played.texts.push_back(tavrolo::test::messageBoxText(window));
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
    player = &watching;
    tavrolo::test::ListRandom random(draws);
    std::ostringstream warnings;
    Form1Setup setup;
    setup.random = &random;
    setup.warnings = &warnings;
    setup.timerKind = options.timerKind;
    setup.afterEachTick = [&] {
        Played &played = watching.played;
        ++played.ticks;
        played.ticksInModalLoops += inModalLoop() ? 1 : 0;
        if (options.afterTick)
            options.afterTick(watching.form, played.ticks);
        if (played.ticksAtBox.size() >= watching.boxes)
            DestroyWindow(watching.form); // the loop ends with the window
    };
    // A game that has stopped ticks no more: after half a minute the window closes all the same.
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 30000, [](HWND, UINT, UINT_PTR, DWORD) {
        if (player != nullptr)
            DestroyWindow(player->form);
    });
    const HHOOK hook = SetWindowsHookExW(WH_CBT, watchBoxes, nullptr, GetCurrentThreadId());
    {
        Form1 form(instance, setup);
        watching.form = form.handle();
        form.show(SW_SHOWNORMAL);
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
        const Played played = play({0.1, 0.5, 0.9}, 3, options);
        checks.verify(played.ticksAtBox == std::vector<int> {50, 99, 148},
            timer + "the boxes come after 50 ticks, then 49 more each");
        checks.verify(played.titles == std::vector<std::string>(3, "Tavrolo"), timer + "every box is titled Tavrolo");
        checks.verify(played.texts == std::vector<std::string> {"Pari", "Hai Vinto", "Hai Perso"},
            timer + "the outcomes of fist against fist, scissors and paper");
        checks.compare(played.warnings, std::string(), timer + "no warnings with the sample pictures");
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
        options.afterTick = [&](HWND form, int tick) {
            if (tick == 5)
                PostMessageW(form, WM_SYSCOMMAND, row.command, row.parameter);
            if (tick == 45)
                PostMessageW(form, WM_KEYDOWN, VK_ESCAPE, 0);
        };
        const Played played = play({0.1}, 1, options);
        const std::string name = row.name;
        checks.verify(played.ticksInModalLoops >= 30,
            name + ": the ticks come while it is open (" + std::to_string(played.ticksInModalLoops) + " of "
                + std::to_string(played.ticks) + ")");
        checks.verify(played.ticksAtBox == std::vector<int> {50}, name + ": the box comes at tick 50");
        checks.verify(played.texts == std::vector<std::string> {"Pari"}, name + ": with the turn's outcome");
    }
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
        options.atBox = [&](HWND form, int code) {
            if (code != row.boxCode || closed)
                return closed;
            closed = true;
            PostMessageW(form, row.message, row.parameter, 0);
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

// In a folder of any name, the warnings name it in UTF-8.
void missingPicturesWarnOncePerFile()
{
    const std::u8string chinese = u8"\u6e38\u620f";
    for (const std::u8string &name : {std::u8string(u8"tavrolo-no-pictures"), chinese}) {
        const Folder empty(name);
        const Played played = play({0.1, 0.1, 0.5}, 3);
        checks.verify(played.texts == std::vector<std::string> {"Pari", "Pari", "Hai Vinto"}, "the turns go on");
        const std::string &warnings = played.warnings;
        std::istringstream lines(warnings);
        std::vector<std::string> said;
        for (std::string line; std::getline(lines, line);)
            said.push_back(line);
        checks.compare(said.size(), std::size_t {2}, "warning lines in:\n" + warnings);
        checks.verify(warnings.find("\"pugno.bmp\"") != std::string::npos
                && warnings.find("\"forbici.bmp\"") != std::string::npos,
            "the warnings name the files");
        checks.verify(warnings.find("there is no such file") != std::string::npos, "and why");
        const std::string folderInUtf8(name.begin(), name.end());
        checks.verify(
            warnings.find(folderInUtf8 + "\":") != std::string::npos, "and the folder, in UTF-8:\n" + warnings);
    }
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
    RevealPictureLoader loader;
    for (const Row &row : rows) {
        const std::string name = narrow(row.name);
        const RevealPictureLoader::Loaded loaded = loader.load(row.name, {131, 117}, RGB(240, 240, 240));
        checks.compare(loaded.failure, std::string(row.failure), name + " failure");
        checks.compare(loaded.bitmap != nullptr, row.failure[0] == '\0', name + " gives a bitmap");
        if (loaded.bitmap) {
            BITMAP info {};
            GetObjectW(loaded.bitmap.get(), sizeof(info), &info);
            checks.compare(info.bmWidth, row.size.cx, name + " width");
            checks.compare(info.bmHeight, row.size.cy, name + " height");
        }
    }
}

} // namespace

// tst_win32form [DPI [CASE]]: every case, or one, on a screen of that many dots per inch (96 if none given).
int main(int argc, char **argv)
{
    instance = GetModuleHandleW(nullptr);
    if (argc > 1)
        expectedDpi = static_cast<UINT>(std::stoul(argv[1]));
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const int status = checks.run(argc > 2 ? argv[2] : "",
        {
            {"windowAndControls", windowAndControls},
            {"choicesAreOneGroup", choicesAreOneGroup},
            {"wholeTurnsThroughTheWindow", wholeTurnsThroughTheWindow},
            {"ticksGoOnInModalLoops", ticksGoOnInModalLoops},
            {"closingMidTurnIsQuiet", closingMidTurnIsQuiet},
            {"missingPicturesWarnOncePerFile", missingPicturesWarnOncePerFile},
            {"revealPictureBounds", revealPictureBounds},
        });
    CoUninitialize();
    return status;
}
