#ifndef TAVROLO_HELPER_DECODEPICTURE_H
#define TAVROLO_HELPER_DECODEPICTURE_H

#include "picturelimits.h"

#include <QImage>

class QByteArray;
class QSize;

namespace tavrolo::picturehelper {

struct Decoded {
    Status status = Status::Decoded;
    QImage image; // Format_ARGB32_Premultiplied, within the box; null unless decoded
};

// Opens the named file without blocking, refuses anything but a regular file
// within the size bound, and decodes it by its content. A picture larger
// than `box` comes back scaled to the box.
Decoded decodePicture(const QByteArray &fileName, const QSize &box);

} // namespace tavrolo::picturehelper

#endif
