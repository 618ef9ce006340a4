// The game's whole answer path, from whatever a taken-over helper writes
// and however it ends to a picture or a reason, through the code both
// loaders use (revealpolicy.h) and the Linux loader's picture making.
//
// Input: the box's width and height (1 to 16 each), how the helper ended,
// its exit status, then the bytes it wrote.

#include "picturemessages.h"
#include "revealpolicy.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace reveal = tavrolo::reveal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const tavrolo::PixelSize box {1U + data[0] % 16U, 1U + data[1] % 16U};
    const auto end = static_cast<reveal::HelperEnd>(data[2] % 3);
    const int exitStatus = data[3];
    const std::string_view answer(reinterpret_cast<const char *>(data + 4), size - 4);

    const reveal::AnswerRead read = reveal::readAnswer(answer, box, end, exitStatus);
    if (!read.decoded.picture) {
        if (read.decoded.failure.empty())
            std::abort(); // no picture must say why
        return 0;
    }
    // A picture is believed only whole, from a helper that said so, and never larger than the box.
    if (end != reveal::HelperEnd::Exited || exitStatus != 0 || read.decoded.picture->width > box.width
        || read.decoded.picture->height > box.height
        || answer.size()
            != reveal::sizesBytes + std::size_t {read.decoded.picture->width} * read.decoded.picture->height * 4)
        std::abort();
    const QImage image = reveal::decodeAnswer(QByteArray(answer.data(), static_cast<qsizetype>(answer.size())),
        QSize(static_cast<int>(box.width), static_cast<int>(box.height)));
    if (image.width() != static_cast<int>(read.decoded.picture->width)
        || image.height() != static_cast<int>(read.decoded.picture->height))
        std::abort();
    return 0;
}
