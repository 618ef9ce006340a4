// The Windows program's picture helper: decodes one reveal picture for the
// game, in a process of its own that the game holds to its limits in a job
// object, so that nothing a file (or an installed imaging codec) does reaches
// the game's memory, time or life. The game writes the request to standard
// input and reads the answer from standard output (picturewire.h); the exit
// status is the file's (picturelimits.h).

#include "helperrequest.h"
#include "memoryexhaustion.h"
#include "picturelimits.h"
#include "picturewire.h"
#include "utf16text.h"
#include "wicdecoding.h"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <exception>
#include <new>
#include <optional>
#include <string>

using namespace tavrolo::reveal;

namespace {

[[noreturn]] void exitWith(Status status)
{
    ExitProcess(static_cast<UINT>(status));
}

bool writeAll(const void *data, std::size_t size)
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const auto *bytes = static_cast<const char *>(data);
    while (size > 0) {
        DWORD written = 0;
        if (WriteFile(output, bytes, static_cast<DWORD>(size), &written, nullptr) == 0 || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

} // namespace

int wmain()
{
    // A crash ends the helper at once, with no box for the player to close.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    tavrolo::picturehelper::reportMemoryExhaustion<exitWith>();

    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
        exitWith(Status::NotAPicture);
    Microsoft::WRL::ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
        exitWith(Status::NotAPicture);
    // Counted with the helper's start, not with the reveal's time.
    tavrolo::wic::loadDecoders(*factory.Get());

    const std::optional<WireRequest> request = readHelperRequest(GetStdHandle(STD_INPUT_HANDLE));
    if (!request)
        exitWith(Status::BadRequest);
    // The game writes the name in WTF-8: a lone surrogate reaches the file as it is.
    const std::u16string name = tavrolo::utf16FromUtf8(request->fileName);
    const tavrolo::wic::Decoded decoded
        = tavrolo::wic::decodeFile(*factory.Get(), std::wstring(name.begin(), name.end()), request->box);
    if (decoded.status != Status::Decoded)
        exitWith(decoded.status);
    const std::string header = answerHeader(decoded.size);
    if (!writeAll(header.data(), header.size()) || !writeAll(decoded.pixels.data(), decoded.pixels.size()))
        exitWith(Status::NotWritten);
    exitWith(Status::Decoded);
}
