#ifndef TAVROLO_WIN32_REVEALPICTURELOADER_H
#define TAVROLO_WIN32_REVEALPICTURELOADER_H

#include "gdihandle.h"
#include "helperjob.h"
#include "kernelhandle.h"
#include "picturelimits.h"
#include "revealpolicy.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reads the computer's reveal pictures through the picture helper, a program
// of its own beside the game that alone runs the Windows Imaging Component.
// The reveal's rules are every front end's (revealpolicy.h): what a file gave
// is kept while the file is unchanged, and a helper is started only for a file
// not seen before or changed since. Each helper runs in a job object that
// holds it to the Linux build's bounds (picturelimits.h): the memory budget
// for the decode beyond what the helper needs to start, one process, the
// processor time, and its end with the job. It runs as a low-integrity
// process with no privileges where Windows allows. The game waits the
// deadline for its answer, then ends it. A helper started ahead of the reveal has its decoders
// loaded by then, so that the reveal waits only for the picture.
class RevealPictureLoader {
public:
    // The helper installed beside the game.
    RevealPictureLoader();
    // Another helper program (for the tests), the calls that put it in its job
    // (helperjob.h), and `deadlineMilliseconds`: how long a helper has to
    // answer once asked, the game's own, or longer for a test that is not
    // about it.
    explicit RevealPictureLoader(std::wstring helperProgram, JobCalls jobCalls = {},
        DWORD deadlineMilliseconds = tavrolo::reveal::deadlineMilliseconds);
    ~RevealPictureLoader();
    RevealPictureLoader(const RevealPictureLoader &) = delete;
    RevealPictureLoader &operator=(const RevealPictureLoader &) = delete;
    RevealPictureLoader(RevealPictureLoader &&) = delete;
    RevealPictureLoader &operator=(RevealPictureLoader &&) = delete;

    [[nodiscard]] static std::wstring installedHelper();

    // The picture, no larger than the box asked for and opaque over
    // `background`; or why the file could not be used.
    using Loaded = tavrolo::PictureOrReason<Bitmap>;
    // The file of that name from the current folder, scaled to `box` (device
    // pixels) if it is larger, transparent parts laid over `background`.
    [[nodiscard]] Loaded load(const std::wstring &fileName, tavrolo::PixelSize box, COLORREF background);

    // Starts a helper to wait for the next reveal's request, unless one is
    // waiting or none of these files would need one.
    void startHelperAheadFor(const std::vector<std::wstring> &fileNames, tavrolo::PixelSize box);

    // How many helpers this loader has started.
    [[nodiscard]] int helpersStarted() const { return m_helpersStarted; }

    // What a helper gave for a file: its pixels, or why there are none.
    struct Pixels {
        tavrolo::PixelSize size;
        std::vector<std::uint8_t> bytes; // premultiplied blue, green, red, alpha, top row first
    };
    using Decoded = tavrolo::PictureOrReason<Pixels>;

private:
    struct Helper {
        std::unique_ptr<PictureHelperProcess> process; // or none, and
        std::string failure; // why
    };
    [[nodiscard]] Helper helperForTheReveal(tavrolo::PixelSize box);
    [[nodiscard]] tavrolo::reveal::HelperGave<Decoded> askHelper(const std::wstring &path, tavrolo::PixelSize box);

    std::wstring m_helperProgram;
    KernelHandle m_helperToken; // the token each helper runs with; none: the game's own
    JobCalls m_jobCalls;
    DWORD m_deadlineMilliseconds;
    std::unique_ptr<PictureHelperProcess> m_waitingHelper;
    tavrolo::reveal::RevealPolicy<Decoded> m_policy;
    int m_helpersStarted = 0;
};

#endif
