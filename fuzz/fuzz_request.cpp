// The picture helper's reading of the game's request, as the Linux helper
// (in Qt's types) and the Windows helper (with its longer bound) read it.
// A request read is the one written: encoding it again gives its bytes.

#include "picturemessages.h"
#include "picturewire.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace helper = tavrolo::picturehelper;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    for (const std::size_t longest : {helper::maxRequestBytes, helper::maxWholePathRequestBytes}) {
        if (const auto request = helper::decodeRequest(bytes, longest)) {
            if (helper::encodeRequest(*request) != bytes || request->box.width == 0 || request->box.height == 0
                || request->box.width > helper::largestBox || request->box.height > helper::largestBox)
                std::abort();
        }
    }
    const auto wire = helper::decodeRequest(bytes);
    const auto qt = helper::decodeRequest(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (wire.has_value() != qt.has_value())
        std::abort();
    if (qt && helper::encodeRequest(*qt) != QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
        std::abort();
    return 0;
}
