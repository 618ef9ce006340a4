/*
 * Translates between Qt's types and the wire code's standard C++ ones, leaving byte layout and
 * validation to the latter. Sizes going out pass through wireSize(), and messages coming in are
 * viewed without a copy. Only decodeAnswer() handles pixels.
 */
#include "picturemessages.h"

#include <cstring>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "ARGB32 words are blue, green, red, alpha in memory");

namespace tavrolo::reveal {

namespace {

std::string_view view(const QByteArray &bytes)
{
    // Borrows the array's memory, so the view must not outlive `bytes`.
    return {bytes.constData(), std::size_t(bytes.size())};
}

QByteArray bytesOf(const std::string &bytes)
{
    return {bytes.data(), qsizetype(bytes.size())};
}

// A box of no size, or of a negative one, is never within the largest.
PixelSize wireSize(const QSize &size)
{
    // Unclamped, a width of -1 would wrap to 4294967295.
    return {quint32(qMax(0, size.width())), quint32(qMax(0, size.height()))};
}

} // namespace

QByteArray encodeRequest(const Request &request)
{
    return bytesOf(reveal::encodeRequest({wireSize(request.box), request.fileName.toStdString()}));
}

std::optional<Request> decodeRequest(const QByteArray &bytes)
{
    const std::optional<WireRequest> request = reveal::decodeRequest(view(bytes));
    if (!request)
        return std::nullopt;
    // Both sides are already known to be 1 to 4096, so they fit an int.
    return Request {QSize(int(request->box.width), int(request->box.height)), bytesOf(request->fileName)};
}

QByteArray answerHeader(const QImage &picture)
{
    return bytesOf(reveal::answerHeader(wireSize(picture.size())));
}

qsizetype largestAnswerBytes(const QSize &box)
{
    return qsizetype(reveal::largestAnswerBytes(wireSize(box)));
}

QImage decodeAnswer(const QByteArray &answer, const QSize &box)
{
    const std::optional<PixelSize> size = wholeAnswer(view(answer), wireSize(box));
    if (!size)
        return {};
    QImage picture(int(size->width), int(size->height), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    // wholeAnswer() matched the length to these sizes, so the copy stays inside the answer: 2 x 3
    // pixels are 24 bytes after the header.
    std::memcpy(picture.bits(), answer.constData() + sizesBytes, std::size_t(picture.sizeInBytes()));
    return picture;
}

} // namespace tavrolo::reveal
