#ifndef TAVROLO_HELPER_PICTUREMESSAGES_H
#define TAVROLO_HELPER_PICTUREMESSAGES_H

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// What the game and its picture helper say to each other. The game writes a
// request to the helper's standard input and closes it; the helper answers
// with its exit status (picturelimits.h) and, when it decoded the picture,
// the pixels on its standard output.
//
// Request:  quint32 box width, quint32 box height (device pixels), then the
//           file name's bytes to the end of the stream (QDataStream order).
// Answer:   quint32 width, quint32 height, then width x height pixels of
//           QImage::Format_ARGB32_Premultiplied, row after row. The picture
//           is never larger than the box: a larger one comes back scaled to
//           the box, which is what the box would have shown of it.
namespace tavrolo::picturehelper {

// The largest box a request may name, on either side.
inline constexpr int largestBox = 4096;
// The longest request the helper reads: a file name fits well within it.
inline constexpr int maxRequestBytes = 4096;

struct Request {
    QSize box;
    QByteArray fileName;
};

[[nodiscard]] QByteArray encodeRequest(const Request &request);
// Nothing for a request that names no box within the largest, or no file.
[[nodiscard]] std::optional<Request> decodeRequest(const QByteArray &bytes);

// The answer's header; the picture's bits, 32-bit rows without padding, follow it.
[[nodiscard]] QByteArray answerHeader(const QImage &picture);
// The most an answer for `box` may hold.
[[nodiscard]] qsizetype largestAnswerBytes(const QSize &box);
// The picture in an answer, if it is a whole one no larger than the box; null otherwise.
[[nodiscard]] QImage decodeAnswer(const QByteArray &answer, const QSize &box);

} // namespace tavrolo::picturehelper

#endif
