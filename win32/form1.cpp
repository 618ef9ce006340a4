#include "form1.h"

#include "assistivetexts.h"
#include "bitmappicture.h"
#include "bitmaps.h"
#include "formlayout.h"
#include "productname.h"
#include "revealpolicy.h"
#include "screenscales.h"
#include "utf16text.h"
#include "warningtexts.h"
#include "widetext.h"
#include "windowserror.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using tavrolo::ChoiceButton;
using tavrolo::Hand;

namespace {

constexpr const wchar_t *windowClassName = L"Tavrolo.Form1";
// A fixed single border with a caption and a close box: no sizing frame, no minimise or maximise box.
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

namespace layout = tavrolo::formlayout;
namespace assistivetexts = tavrolo::assistivetexts;
// The choice buttons' places and the array that holds them go by button, never by the hand's number.
using layout::buttonIndex;

// The layout's lengths at the window's dots per inch, rounded as Windows rounds them.
int scaled(int pixels, UINT dpi)
{
    return tavrolo::screenscales::atDpi(pixels, static_cast<int>(dpi));
}

// The choice buttons' ids follow each other, Option1's first.
Form1::ControlId optionId(ChoiceButton button)
{
    return static_cast<Form1::ControlId>(Form1::Option1Id + static_cast<int>(buttonIndex(button)));
}

// The layout's places are at 96 dots per inch; the window's are at its screen's.
void place(HWND control, const layout::Place &at96, UINT dpi)
{
    const int left = scaled(at96.left, dpi);
    const int top = scaled(at96.top, dpi);
    SetWindowPos(control, nullptr, left, top, scaled(at96.right(), dpi) - left, scaled(at96.bottom(), dpi) - top,
        SWP_NOZORDER | SWP_NOACTIVATE);
}

void registerWindowClass(HINSTANCE instance, WNDPROC procedure)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"IDI_APPLICATION_ICON");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW); // NOLINT: Windows names its stock cursors by number
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = windowClassName;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throwLastError("cannot register the game's window class");
}

// Where the outcome box is to go: under the bar, centred on the window, so
// that the computer's hand stays in sight while the box is open. Windows
// would centre it on the screen; a hook moves it as it first becomes active.
struct BoxPlace {
    POINT topCentre; // on the screen
    HHOOK hook;
};
BoxPlace *boxPlace = nullptr; // NOLINT: a hook procedure is given no context of its own

LRESULT CALLBACK placeOutcomeBox(int code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK hook = boxPlace != nullptr ? boxPlace->hook : nullptr;
    if (code == HCBT_ACTIVATE && boxPlace != nullptr) {
        auto *const box = reinterpret_cast<HWND>(wParam);
        RECT frame {};
        GetWindowRect(box, &frame);
        SetWindowPos(box, nullptr, boxPlace->topCentre.x - (frame.right - frame.left) / 2, boxPlace->topCentre.y, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        boxPlace = nullptr; // only the box itself
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

// The choices' group box: it names their group, and leaves its place to them.
LRESULT CALLBACK paintNothing(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR /*data*/)
{
    switch (message) {
    case WM_PAINT: ValidateRect(window, nullptr); return 0;
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT: return 1;
    case WM_NCDESTROY: RemoveWindowSubclass(window, paintNothing, 0); break;
    default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

Form1::Form1(HINSTANCE instance, const Form1Setup &setup)
    : m_instance(instance),
      m_timer1(setup.timerKind),
      m_revealPictures(setup.pictureHelper.empty() ? RevealPictureLoader::installedHelper() : setup.pictureHelper,
          JobCalls {}, setup.revealDeadlineMilliseconds),
      m_warnings(setup.warnings != nullptr ? *setup.warnings : m_debuggerWarnings),
      m_beforeEachTick(setup.beforeEachTick),
      m_afterEachTick(setup.afterEachTick),
      m_turnCycle(*this, setup.random != nullptr ? *setup.random : m_clockSeededRandom, m_warnings)
{
    m_timer1.onTick([this] { onTimerTick(); });
    createWindow(instance);
    m_timer1.postTicksTo(m_window, timer1Due);

    try {
        createControls();
        m_turnCycle.Form_Load();
    } catch (...) {
        // Its controls could not all be made, or its timer not started: the
        // window goes, and no message reaches a half-made Form1.
        forgetWindow();
        throw;
    }
}

Form1::~Form1()
{
    forgetWindow();
}

// A window that goes with its Form1 (rather than closed by the player) is no
// longer handled by it, and ends no message loop.
void Form1::forgetWindow()
{
    if (m_window == nullptr)
        return;
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    m_description.reset();
    DestroyWindow(m_window);
    m_window = nullptr;
}

void Form1::createWindow(HINSTANCE instance)
{
    registerWindowClass(instance, &Form1::windowProcedure);
    m_window = CreateWindowExW(0, windowClassName, widen(layout::formTitle).c_str(), windowStyle, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (m_window == nullptr)
        throwLastError("cannot create the window Form1");
}

void Form1::createControls()
{
    // The controls, in the order the layout creates them (Timer1 is m_timer1, made first).
    const HWND bar = createControl(PROGRESS_CLASSW, WS_VISIBLE | WS_GROUP, Pb1Id);
    // A progress bar draws no text, but assistive tools name it by it.
    SetWindowTextW(bar, widen(assistivetexts::barName).c_str());
    m_pb1.emplace(bar);
    // One group of push-like radio buttons, the first in the tab order taking the group's one tab stop.
    constexpr DWORD choiceStyle = WS_VISIBLE | BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_BITMAP;
    for (const ChoiceButton button : layout::choiceButtonsAsMade) {
        const DWORD tabStop = button == layout::firstInTabOrder ? WS_GROUP | WS_TABSTOP : 0;
        const HWND option = createControl(L"BUTTON", choiceStyle | tabStop, optionId(button));
        // A bitmap button does not draw its text, but assistive tools name it by it.
        SetWindowTextW(option, widen(tavrolo::handName(tavrolo::handOf(button))).c_str());
        m_options.at(buttonIndex(button)) = option;
    }
    m_image1 = createControl(L"STATIC", WS_VISIBLE | WS_BORDER | SS_OWNERDRAW, Image1Id);
    m_label1 = createControl(L"STATIC", WS_BORDER | WS_DISABLED, Label1Id);
    // Screen readers name a radio group by the group box around it. This one
    // stands behind the choices and paints nothing, as the window has no frame there.
    m_choiceGroup = createControl(L"BUTTON", WS_VISIBLE | BS_GROUPBOX, ChoiceGroupId);
    SetWindowTextW(m_choiceGroup, widen(assistivetexts::choiceGroupName).c_str());
    SetWindowSubclass(m_choiceGroup, paintNothing, 0, 0);
    m_description.emplace(m_window, widen(assistivetexts::formDescription));

    // Windows takes the tab order, and the radio group, from the order of the
    // controls on the window: the choice buttons in the tab order, then the rest.
    HWND previous = HWND_TOP;
    const auto putNext = [&previous](HWND control) {
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    };
    for (const ChoiceButton button : layout::choiceButtonsInTabOrder)
        putNext(m_options.at(buttonIndex(button)));
    for (HWND control : {m_pb1->handle(), m_label1, m_image1, m_choiceGroup})
        putNext(control);
    layOut(GetDpiForWindow(m_window));

    // The first in the tab order takes the focus, pressed.
    const HWND first = m_options.at(buttonIndex(layout::firstInTabOrder));
    SendMessageW(first, BM_SETCHECK, BST_CHECKED, 0);
    showChoicePictures();
    m_focus = first;
}

HWND Form1::createControl(const wchar_t *windowClass, DWORD style, ControlId id)
{
    HWND control = CreateWindowExW(0, windowClass, L"", WS_CHILD | style, 0, 0, 0, 0, m_window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), // NOLINT: a child window's id travels as its menu
        m_instance, nullptr);
    if (control == nullptr)
        throwLastError("cannot create a control of the window Form1");
    return control;
}

// Everything at the scale of the screen the window is on: its client area,
// the controls' places and the buttons' pictures.
void Form1::layOut(UINT dpi)
{
    RECT frame {0, 0, scaled(layout::client.width, dpi), scaled(layout::client.height, dpi)};
    AdjustWindowRectExForDpi(&frame, windowStyle, FALSE, 0, dpi);
    SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    place(m_pb1->handle(), layout::pb1, dpi);
    place(m_image1, layout::image1, dpi);
    place(m_label1, layout::label1, dpi);
    for (const ChoiceButton button : layout::choiceButtonsAsMade)
        place(m_options.at(buttonIndex(button)), layout::option(button), dpi);
    const layout::Place first = layout::option(ChoiceButton::Option1);
    const layout::Place last = layout::option(ChoiceButton::Option3);
    place(m_choiceGroup, {first.left, first.top, last.right() - first.left, first.height}, dpi);
    m_dpi = dpi;
    makeChoicePictures();
}

// The hands drawn for the window's scale, and the pressed look in the
// system's present highlight colour.
void Form1::makeChoicePictures()
{
    std::array<ChoicePictures, 3> pictures;
    for (const Hand hand : tavrolo::allHands) {
        ChoicePictures &made = pictures.at(buttonIndex(tavrolo::choiceButton(hand)));
        made.released = handBitmap(m_instance, hand, m_dpi);
        made.pressed = pressedLook(made.released.get(), m_dpi);
    }
    // The buttons take the new pictures before the old ones go.
    std::swap(m_optionPictures, pictures);
    showChoicePictures();
}

// Each button shows the picture of its state: the pressed button's picture
// carries the pressed look, since a picture hides the button's own.
void Form1::showChoicePictures()
{
    for (std::size_t index = 0; index < m_options.size(); ++index) {
        const bool pressed = SendMessageW(m_options.at(index), BM_GETCHECK, 0, 0) == BST_CHECKED;
        const ChoicePictures &pictures = m_optionPictures.at(index);
        const HBITMAP picture = pressed ? pictures.pressed.get() : pictures.released.get();
        if (reinterpret_cast<HBITMAP>(SendMessageW(m_options.at(index), BM_GETIMAGE, IMAGE_BITMAP, 0)) != picture)
            SendMessageW(m_options.at(index), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    }
}

void Form1::show(int how)
{
    ShowWindow(m_window, how);
    UpdateWindow(m_window);
}

LRESULT CALLBACK Form1::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *form = static_cast<Form1 *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        form->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto *form = reinterpret_cast<Form1 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    try {
        result = form->handleMessage(message, wParam, lParam);
    } catch (const std::exception &error) {
        // An exception must not unwind through Windows' own code: the message
        // is handled no further (a new scale's layout may be left part-way,
        // say), and the window says why.
        form->m_warnings.warn(tavrolo::warningtexts::messageFailed(error.what()));
        result = DefWindowProcW(window, message, wParam, lParam);
    } catch (...) {
        form->m_warnings.warn(tavrolo::warningtexts::messageFailed());
        result = DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->m_window = nullptr;
    }
    return result;
}

LRESULT Form1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM: {
        const auto &item = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (item.CtlID != Image1Id)
            break;
        drawImage1(item);
        return TRUE;
    }
    case WM_COMMAND:
        // A click, a key or an arrow has pressed a choice.
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= Option1Id && LOWORD(wParam) <= Option3Id)
            showChoicePictures();
        break;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        // A high-contrast theme, say, has a highlight colour of its own.
        makeChoicePictures();
        break;
    case WM_ACTIVATE: onActivate(wParam); return 0;
    case WM_DPICHANGED: onDpiChanged(wParam, lParam); return 0;
    case timer1Due: m_timer1.fire(); return 0;
    case WM_DESTROY:
        // Closing the window ends the program.
        m_description.reset();
        PostQuitMessage(0);
        return 0;
    default: break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

// A window that is not a dialog box keeps its focused control itself.
void Form1::onActivate(WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE)
        m_focus = GetFocus();
    else if (m_focus != nullptr && IsChild(m_window, m_focus))
        SetFocus(m_focus);
}

// The window moved to a screen of another scale: Windows suggests its new
// frame, and everything is laid out again at the new scale.
void Form1::onDpiChanged(WPARAM wParam, LPARAM lParam)
{
    const auto &suggested = *reinterpret_cast<const RECT *>(lParam);
    SetWindowPos(m_window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
        suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut(HIWORD(wParam));
}

// The image box stretches its picture to its whole inside, as the game's image box does.
void Form1::drawImage1(const DRAWITEMSTRUCT &item) const
{
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    const auto *picture = dynamic_cast<const BitmapPicture *>(m_image1Picture.get());
    if (picture == nullptr)
        return;
    const HDC source = CreateCompatibleDC(item.hDC);
    const HGDIOBJ old = SelectObject(source, picture->bitmap());
    const SIZE size = bitmapSize(picture->bitmap());
    SetStretchBltMode(item.hDC, HALFTONE);
    SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    StretchBlt(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right - item.rcItem.left,
        item.rcItem.bottom - item.rcItem.top, source, 0, 0, size.cx, size.cy, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

SIZE Form1::image1PictureSize() const
{
    const HBITMAP bitmap = image1Bitmap();
    return bitmap != nullptr ? bitmapSize(bitmap) : SIZE {0, 0};
}

HBITMAP Form1::image1Bitmap() const
{
    const auto *picture = dynamic_cast<const BitmapPicture *>(m_image1Picture.get());
    return picture != nullptr ? picture->bitmap() : nullptr;
}

void Form1::onTimerTick()
{
    if (m_beforeEachTick)
        m_beforeEachTick();
    m_turnCycle.tick();
    if (m_afterEachTick)
        m_afterEachTick();
}

void Form1::setBarMax(float max)
{
    m_pb1->setMaximumF(max);
}

void Form1::setBarValue(float value)
{
    m_pb1->setValueF(value);
}

float Form1::barValue() const
{
    return m_pb1->valueF();
}

void Form1::setTimerInterval(int milliseconds)
{
    m_timer1.setInterval(milliseconds);
}

void Form1::setTimerEnabled(bool enabled)
{
    m_timer1.setEnabled(enabled);
}

void Form1::setLabelCaption(const std::string &caption)
{
    m_lastCaption = caption;
    if (m_window != nullptr)
        SetWindowTextW(m_label1, widen(caption).c_str());
}

std::string Form1::labelCaption() const
{
    // Closed while the box was open, the window is gone with its label; the
    // turn that showed the box ends on the caption the label last had.
    return m_window != nullptr ? windowText(m_label1) : m_lastCaption;
}

bool Form1::optionValue(ChoiceButton button) const
{
    return SendMessageW(m_options.at(buttonIndex(button)), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

tavrolo::PixelSize Form1::imagePixels() const
{
    // Its client area is its inside, in device pixels. Windows draws its
    // border one device pixel wide at any scale, not the layout's border
    // scaled (formlayout.h), so the inside is read rather than derived.
    RECT inside {};
    GetClientRect(m_image1, &inside);
    return {static_cast<std::uint32_t>(std::max(LONG {0}, inside.right)),
        static_cast<std::uint32_t>(std::max(LONG {0}, inside.bottom))};
}

void Form1::prepareRevealReader(const std::vector<std::string> &fileNames, tavrolo::PixelSize size)
{
    std::vector<std::wstring> wideNames;
    wideNames.reserve(fileNames.size());
    for (const std::string &fileName : fileNames)
        wideNames.push_back(widen(fileName));
    m_revealPictures.startHelperAheadFor(wideNames, size);
}

tavrolo::PictureLoad Form1::loadRevealPicture(const std::string &fileName, Hand hand, tavrolo::PixelSize size)
{
    m_pictureHand = hand;
    RevealPictureLoader::Loaded loaded = m_revealPictures.load(widen(fileName), size, GetSysColor(COLOR_BTNFACE));
    if (!loaded.picture)
        return {nullptr, loaded.failure};
    return {std::make_unique<BitmapPicture>(std::move(loaded.picture)), {}};
}

std::unique_ptr<tavrolo::Picture> Form1::builtInPicture(Hand hand)
{
    m_pictureHand = hand;
    return std::make_unique<BitmapPicture>(handBitmap(m_instance, hand, m_dpi));
}

void Form1::setImagePicture(std::unique_ptr<tavrolo::Picture> picture)
{
    m_image1Picture = std::move(picture);
    InvalidateRect(m_image1, nullptr, FALSE);
    // Named for the hand it shows, and nameless between turns, so that a
    // screen reader can say what the computer showed before the box opens.
    const std::string_view name
        = m_image1Picture && m_pictureHand ? tavrolo::handName(*m_pictureHand) : std::string_view();
    SetWindowTextW(m_image1, widen(name).c_str());
    // A static control's new text is not announced by Windows itself.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_image1, OBJID_CLIENT, CHILDID_SELF);
}

std::string Form1::currentFolder() const
{
    // However long its name, and whatever UTF-16 it holds.
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(length, L'\0');
    const DWORD written = length == 0 ? 0 : GetCurrentDirectoryW(length, folder.data());
    if (written == 0 || written >= length)
        return "(the current folder cannot be read)";
    folder.resize(written);
    return narrow(folder);
}

void Form1::showMessage(const std::string &text)
{
    const UINT dpi = GetDpiForWindow(m_window);
    RECT client {};
    GetClientRect(m_window, &client);
    POINT topCentre {client.right / 2, scaled(layout::pb1.bottom() + layout::boxBelowBar, dpi)};
    ClientToScreen(m_window, &topCentre);
    BoxPlace place {topCentre, SetWindowsHookExW(WH_CBT, placeOutcomeBox, nullptr, GetCurrentThreadId())};
    boxPlace = &place;
    // What the picture box's new name tells MSAA clients, UI Automation
    // clients hear at once, with the outcome.
    if (m_pictureHand)
        announce(m_image1, widen(assistivetexts::revealAnnouncement(*m_pictureHand, text)));
    // Owned by the window, so modal to it.
    MessageBoxW(m_window, widen(text).c_str(), widen(tavrolo::productName).c_str(), MB_OK);
    boxPlace = nullptr;
    if (place.hook != nullptr)
        UnhookWindowsHookEx(place.hook);
}
