#include "debuggerwarnings.h"
#include "form1.h"
#include "messageloop.h"
#include "productname.h"
#include "warningtexts.h"
#include "widetext.h"
#include "windowserror.h"

#include <commctrl.h>
#include <objbase.h>
#include <windows.h>

#include <exception>
#include <string>

namespace {

// The game cannot go on: it says why, to the player and to standard error, and ends with status 1.
int fail(const std::string &why)
{
    const std::string text = tavrolo::warningtexts::cannotGoOn(why);
    DebuggerWarnings().warn(text);
    MessageBoxW(nullptr, widen(text).c_str(), widen(tavrolo::productName).c_str(), MB_OK | MB_ICONERROR);
    return 1;
}

} // namespace

// Windows' own names for the parameters, as its headers declare them.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, PWSTR /*lpCmdLine*/, int nShowCmd)
{
    try {
        INITCOMMONCONTROLSEX controls {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
        if (InitCommonControlsEx(&controls) == 0)
            return fail("the common controls (the progress bar) cannot be loaded");
        // For the window's description to screen readers; the game plays on without it.
        const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
        int status = 0;
        {
            Form1 form(hInstance);
            form.show(nShowCmd);
            status = runMessageLoop(form);
        }
        if (com)
            CoUninitialize();
        return status;
    } catch (const std::exception &error) {
        return fail(error.what());
    }
}
