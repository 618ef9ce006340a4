#ifndef TAVROLO_HELPER_DECODEPICTURE_H
#define TAVROLO_HELPER_DECODEPICTURE_H

#include "picturelimits.h"

#include <QImage>

#include <optional>

class QByteArray;
class QSize;

namespace tavrolo::picturehelper {

using reveal::Status;

struct Decoded {
    Status status = Status::Decoded;
    QImage image; // Format_ARGB32_Premultiplied, within the box; null unless decoded
};

// Opens the named file without blocking, refuses anything but a regular file
// within the size bound, and reads its bytes into `contents`. Nothing when
// it was read, else why not.
std::optional<Status> readPictureFile(const QByteArray &fileName, QByteArray &contents);

// Decodes a file's bytes by their content, if they are one of the raster
// formats (rasterformat.h). A picture larger than `box` comes back scaled to the box.
Decoded decodeContents(QByteArray &contents, const QSize &box);

// Loads the decoder of every format that is read, and runs the usual path
// once on a tiny bitmap, so that their code is in place before the game
// asks: this counts with the helper's start, not with the reveal's time or
// the picture's budget, and nothing is loaded once the helper is walled in.
void loadDecoders();

} // namespace tavrolo::picturehelper

#endif
