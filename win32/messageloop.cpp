#include "messageloop.h"

#include "form1.h"
#include "windowserror.h"

#include <windows.h>

int runMessageLoop(Form1 &form)
{
    MSG message {};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(message.wParam); // WM_QUIT
        if (got == -1)
            throwLastError("cannot read the game's messages");
        // The dialog manager gives the window Tab and the arrow keys among its controls.
        if (form.handle() == nullptr || IsDialogMessageW(form.handle(), &message) == 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}
