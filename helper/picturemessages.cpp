/*
 * Packs and unpacks the two messages, which share one layout: two quint32 sizes, then raw bytes.
 * Both writers build the sizes with one function, and both readers check them with another before
 * using them to measure or copy what follows.
 */
#include "picturemessages.h"

#include <QDataStream>
#include <QIODevice>

#include <cstring>

namespace tavrolo::picturehelper {

namespace {

// Two quint32 sizes open both messages.
constexpr qsizetype sizesBytes = 2 * sizeof(quint32);

QByteArray sizes(const QSize &size)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << quint32(size.width()) << quint32(size.height());
    return bytes;
}

// The sizes at the start of a message, if both are there and within `largest`.
std::optional<QSize> readSizes(const QByteArray &bytes, const QSize &largest)
{
    QDataStream stream(bytes);
    quint32 width = 0;
    quint32 height = 0;
    stream >> width >> height;
    // A message under 8 bytes leaves the stream in an error status. Comparing while still unsigned
    // keeps a value past the int range from turning negative in the cast below.
    if (stream.status() != QDataStream::Ok || width == 0 || height == 0 || width > quint32(largest.width())
        || height > quint32(largest.height()))
        return std::nullopt;
    return QSize(int(width), int(height));
}

} // namespace

QByteArray encodeRequest(const Request &request)
{
    return sizes(request.box) + request.fileName;
}

std::optional<Request> decodeRequest(const QByteArray &bytes)
{
    const std::optional<QSize> box = readSizes(bytes, QSize(largestBox, largestBox));
    if (!box)
        return std::nullopt;
    Request request {*box, bytes.mid(sizesBytes)};
    // A zero byte would end the name early where it is passed on as a C string.
    if (request.fileName.isEmpty() || request.fileName.contains('\0'))
        return std::nullopt;
    return request;
}

QByteArray answerHeader(const QImage &picture)
{
    return sizes(picture.size());
}

qsizetype largestAnswerBytes(const QSize &box)
{
    return sizesBytes + qsizetype(box.width()) * box.height() * 4;
}

QImage decodeAnswer(const QByteArray &answer, const QSize &box)
{
    const std::optional<QSize> size = readSizes(answer, box);
    // The length must match exactly, so the copy below stays within the answer: 2 x 3 pixels need
    // 8 + 24 = 32 bytes.
    if (!size || answer.size() != sizesBytes + qsizetype(size->width()) * size->height() * 4)
        return {};
    QImage picture(*size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    std::memcpy(picture.bits(), answer.constData() + sizesBytes, std::size_t(picture.sizeInBytes()));
    return picture;
}

} // namespace tavrolo::picturehelper
