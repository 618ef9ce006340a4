#ifndef TAVROLO_WIN32_FORM1_H
#define TAVROLO_WIN32_FORM1_H

#include "assistivetools.h"
#include "debuggerwarnings.h"
#include "formcontrols.h"
#include "formprogressbar.h"
#include "formtimer.h"
#include "gdihandle.h"
#include "randomsource.h"
#include "revealpictureloader.h"
#include "turncycle.h"

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// What Form1 works with beside its controls; an empty field takes the game's own.
struct Form1Setup {
    tavrolo::RandomSource *random = nullptr; // the computer's draws; none: seeded from the clock
    tavrolo::Warnings *warnings
        = nullptr; // where the game says what went wrong; none: the debugger's output and standard error
    std::function<void()> beforeEachTick; // told before every tick, for those who watch the game
    std::function<void()> afterEachTick; // and after it
    FormTimer::Kind timerKind = FormTimer::Kind::HighResolution; // the plain kind, to test older Windows' path
    std::wstring pictureHelper; // the program that decodes reveal pictures; none: the one installed beside the game
    // How long a reveal picture's helper has: the game's own, or longer for a test that is not about it.
    DWORD revealDeadlineMilliseconds = tavrolo::reveal::deadlineMilliseconds;
};

// The game's one window over the Windows API's own controls: the bar, the
// three choice buttons, the box that shows the computer's hand and the hidden
// label that holds its pick. It has no logic of its own: its timer drives the
// turn cycle, which works the controls through the FormControls interface.
class Form1 final : public tavrolo::FormControls {
public:
    // The controls' ids, by which a program that watches the game finds them.
    // The choices' group box draws nothing: it only names their group to assistive tools.
    enum ControlId : int { Option1Id = 1, Option2Id, Option3Id, Pb1Id, Image1Id, Label1Id, ChoiceGroupId };
    // Posted by Timer1 when a tick may be due; the driver of a Driven timer posts it itself.
    static constexpr UINT timer1Due = WM_APP;

    explicit Form1(HINSTANCE instance, const Form1Setup &setup = {});
    ~Form1() override;
    Form1(const Form1 &) = delete;
    Form1 &operator=(const Form1 &) = delete;
    Form1(Form1 &&) = delete;
    Form1 &operator=(Form1 &&) = delete;

    [[nodiscard]] HWND handle() const { return m_window; }
    // The size of the bitmap Image1 shows (it stretches it to its inside); 0 x 0 when it shows none.
    [[nodiscard]] SIZE image1PictureSize() const;
    // The bitmap Image1 shows, owned by the window; null when it shows none.
    [[nodiscard]] HBITMAP image1Bitmap() const;
    // How many picture helpers the window has started so far.
    [[nodiscard]] int helpersStarted() const { return m_revealPictures.helpersStarted(); }
    // Shows the window, once the load event has made the start-up settings.
    void show(int how);

    // The controls, as the turn cycle reads and writes them.
    void setBarMax(float max) override;
    void setBarValue(float value) override;
    [[nodiscard]] float barValue() const override;
    void setTimerInterval(int milliseconds) override;
    void setTimerEnabled(bool enabled) override;
    void setLabelCaption(const std::string &caption) override;
    [[nodiscard]] std::string labelCaption() const override;
    [[nodiscard]] bool optionValue(tavrolo::ChoiceButton button) const override;
    [[nodiscard]] tavrolo::PixelSize imagePixels() const override;
    void prepareRevealReader(const std::vector<std::string> &fileNames, tavrolo::PixelSize size) override;
    [[nodiscard]] tavrolo::PictureLoad loadRevealPicture(
        const std::string &fileName, tavrolo::Hand hand, tavrolo::PixelSize size) override;
    [[nodiscard]] std::unique_ptr<tavrolo::Picture> builtInPicture(tavrolo::Hand hand) override;
    void setImagePicture(std::unique_ptr<tavrolo::Picture> picture) override;
    void showMessage(const std::string &text) override;
    [[nodiscard]] std::string currentFolder() const override;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onActivate(WPARAM wParam);
    void onDpiChanged(WPARAM wParam, LPARAM lParam);

    void createWindow(HINSTANCE instance);
    void createControls();
    void forgetWindow();
    HWND createControl(const wchar_t *windowClass, DWORD style, ControlId id);
    void layOut(UINT dpi);
    void makeChoicePictures();
    void showChoicePictures();
    void drawImage1(const DRAWITEMSTRUCT &item) const;
    void onTimerTick();

    HINSTANCE m_instance = nullptr;
    HWND m_window = nullptr;
    FormTimer m_timer1;
    std::optional<FormProgressBar> m_pb1;
    std::array<HWND, 3> m_options {}; // indexed by ChoiceButton: Option1, Option2, Option3
    // A choice button's pictures at the window's scale. The button shows one at
    // a time, and does not own it.
    struct ChoicePictures {
        Bitmap released;
        Bitmap pressed;
    };
    std::array<ChoicePictures, 3> m_optionPictures {}; // indexed as m_options
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    HWND m_choiceGroup = nullptr;
    HWND m_image1 = nullptr;
    HWND m_label1 = nullptr;
    std::string m_lastCaption; // the caption last given to Label1, for a turn that outlives the window
    HWND m_focus = nullptr; // the control that had the focus when the window was last active
    std::unique_ptr<tavrolo::Picture> m_image1Picture;
    std::optional<tavrolo::Hand> m_pictureHand; // the hand of the picture last asked for, which Image1 is named for
    std::optional<FormDescription> m_description;

    RevealPictureLoader m_revealPictures;
    tavrolo::ClockSeededRandom m_clockSeededRandom;
    DebuggerWarnings m_debuggerWarnings;
    tavrolo::Warnings &m_warnings;
    std::function<void()> m_beforeEachTick;
    std::function<void()> m_afterEachTick;
    tavrolo::TurnCycle m_turnCycle;
};

#endif
