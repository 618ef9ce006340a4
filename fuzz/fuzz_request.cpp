// The picture helper's reading of the game's request, as the Linux helper
// (in Qt's types) and the Windows helper (with its longer bound) read it.
// A request read is the one written: encoding it again gives its bytes.

#include "picturemessages.h"
#include "picturewire.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace reveal = tavrolo::reveal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    for (const std::size_t longest : {reveal::maxRequestBytes, reveal::maxWholePathRequestBytes}) {
        if (const auto request = reveal::decodeRequest(bytes, longest)) {
            if (reveal::encodeRequest(*request) != bytes || request->box.width == 0 || request->box.height == 0
                || request->box.width > reveal::largestBox || request->box.height > reveal::largestBox)
                std::abort();
        }
    }
    const auto wire = reveal::decodeRequest(bytes);
    const auto qt = reveal::decodeRequest(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (wire.has_value() != qt.has_value())
        std::abort();
    if (qt && reveal::encodeRequest(*qt) != QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
        std::abort();
    return 0;
}
