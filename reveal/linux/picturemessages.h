#ifndef TAVROLO_REVEAL_LINUX_PICTUREMESSAGES_H
#define TAVROLO_REVEAL_LINUX_PICTUREMESSAGES_H

#include "picturewire.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// The messages of picturewire.h in Qt's types, for the Linux game and its
// helper. The answer's pixels are QImage::Format_ARGB32_Premultiplied, which
// on a little-endian machine is the wire's blue, green, red, alpha.
namespace tavrolo::reveal {

struct Request {
    QSize box;
    QByteArray fileName;
};

[[nodiscard]] QByteArray encodeRequest(const Request &request);
// Nothing for a request that names no box within the largest, or no file, or
// that is longer than maxRequestBytes.
[[nodiscard]] std::optional<Request> decodeRequest(const QByteArray &bytes);

// The answer's header; the picture's bits, 32-bit rows without padding, follow it.
[[nodiscard]] QByteArray answerHeader(const QImage &picture);
// The most an answer for `box` may hold.
[[nodiscard]] qsizetype largestAnswerBytes(const QSize &box);
// The picture in an answer, if it is a whole one no larger than the box; null otherwise.
[[nodiscard]] QImage decodeAnswer(const QByteArray &answer, const QSize &box);

} // namespace tavrolo::reveal

#endif
