// The first bytes of a reveal file, told as one of the six raster formats
// the helper reads, or none; and the size its header claims, as the web
// page's worker reads it, with the scans of a JPEG.

#include "rasterformat.h"
#include "rasterheader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view start(reinterpret_cast<const char *>(data), size);
    if (const auto format = tavrolo::reveal::rasterFormatOf(start)) {
        const auto &known = tavrolo::reveal::rasterFormats;
        if (std::find(known.begin(), known.end(), *format) == known.end())
            std::abort();
    }
    // Only a picture of the six formats claims a size.
    if (tavrolo::reveal::claimedSizeOf(start) && !tavrolo::reveal::rasterFormatOf(start))
        std::abort();
    // The scans are counted no further than one past the most asked for.
    if (tavrolo::reveal::jpegScanCount(start, 3) > 4)
        std::abort();
    return 0;
}
