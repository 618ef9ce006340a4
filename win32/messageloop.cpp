#include "messageloop.h"

#include "form1.h"
#include "windowserror.h"

#include <windows.h>

int runMessageLoop(Form1 &form)
{
    FormTimer &timer = form.timer1();
    const HANDLE due = timer.dueSignal();
    MSG message {};
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &due, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken == WAIT_FAILED)
            throwLastError("cannot wait for the game's timer and window");
        if (woken == WAIT_OBJECT_0) {
            timer.fire();
            continue;
        }
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
            if (message.message == WM_QUIT)
                return static_cast<int>(message.wParam);
            // The dialog manager gives the window Tab and the arrow keys among its controls.
            if (form.handle() == nullptr || IsDialogMessageW(form.handle(), &message) == 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            // A tick that falls due among many messages does not wait for them all.
            if (WaitForSingleObject(due, 0) == WAIT_OBJECT_0)
                timer.fire();
        }
    }
}
