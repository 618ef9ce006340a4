#ifndef TAVROLO_WIN32_ASSISTIVETOOLS_H
#define TAVROLO_WIN32_ASSISTIVETOOLS_H

#include <windows.h>

#include <oleacc.h>

#include <string>

// What the window tells screen readers beyond its controls' own names, types
// and states, which Windows reads off the controls themselves.

// The window's short description, given to MSAA and UI Automation clients by
// Dynamic Annotation for as long as the window lives. Nothing is given where
// COM or the annotation service is missing: the game plays on without it.
class FormDescription {
public:
    FormDescription(HWND window, const std::wstring &description);
    ~FormDescription();
    FormDescription(const FormDescription &) = delete;
    FormDescription &operator=(const FormDescription &) = delete;
    FormDescription(FormDescription &&) = delete;
    FormDescription &operator=(FormDescription &&) = delete;

private:
    HWND m_window;
    IAccPropServices *m_services = nullptr;
};

// Has screen readers say `text` at once, as a UI Automation notification
// raised for `control`, where Windows has them (Windows 10 1709 and later).
// Returns whether it was raised.
bool announce(HWND control, const std::wstring &text);

#endif
