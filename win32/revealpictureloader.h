#ifndef TAVROLO_WIN32_REVEALPICTURELOADER_H
#define TAVROLO_WIN32_REVEALPICTURELOADER_H

#include "gdihandle.h"
#include "kernelhandle.h"

#include <windows.h>

#include <memory>
#include <string>

struct PictureHelperProcess;

// Reads the computer's reveal pictures through the picture helper, a program
// of its own beside the game that alone runs the Windows Imaging Component.
// Each reveal has one, in a job object that holds it to the Linux build's
// bounds (picturelimits.h): 40 MiB of memory for the decode beyond what the
// helper needs to start, one process, a second of processor time, and ended
// with the job. It runs as a low-integrity process with no privileges where
// Windows allows. The game waits 0.5 s for its answer, then ends it. A helper
// started ahead of the reveal has its decoders loaded by then, so that the
// reveal waits only for the picture.
class RevealPictureLoader {
public:
    // The helper installed beside the game.
    RevealPictureLoader();
    // Another helper program (for the tests).
    explicit RevealPictureLoader(std::wstring helperProgram);
    ~RevealPictureLoader();
    RevealPictureLoader(const RevealPictureLoader &) = delete;
    RevealPictureLoader &operator=(const RevealPictureLoader &) = delete;
    RevealPictureLoader(RevealPictureLoader &&) = delete;
    RevealPictureLoader &operator=(RevealPictureLoader &&) = delete;

    [[nodiscard]] static std::wstring installedHelper();

    struct Loaded {
        Bitmap
            bitmap; // no larger than the box asked for, opaque over `background`; null when the file could not be used
        std::string failure; // why, when it could not
    };
    // The file of that name from the current folder, scaled to `box` (device
    // pixels) if it is larger, transparent parts laid over `background`.
    [[nodiscard]] Loaded load(const std::wstring &fileName, SIZE box, COLORREF background);

    // Starts a helper to wait for the next reveal's request, unless one is waiting.
    void startHelperAhead();

private:
    std::wstring m_helperProgram;
    KernelHandle m_helperToken; // the token each helper runs with; none: the game's own
    std::unique_ptr<PictureHelperProcess> m_waitingHelper;
};

#endif
