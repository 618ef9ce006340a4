#include "helperrequest.h"

#include <string>

using tavrolo::reveal::maxWholePathRequestBytes;

std::optional<tavrolo::reveal::WireRequest> readHelperRequest(HANDLE input)
{
    // A byte past the longest tells a request too long, which is refused rather than cut short.
    std::string bytes(maxWholePathRequestBytes + 1, '\0');
    std::size_t done = 0;
    DWORD got = 0;
    while (done < bytes.size()
        && ReadFile(input, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr) != 0 && got > 0)
        done += got;
    bytes.resize(done);
    return tavrolo::reveal::decodeRequest(bytes, maxWholePathRequestBytes);
}
