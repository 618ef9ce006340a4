#ifndef TAVROLO_TOOLS_ICOFILE_H
#define TAVROLO_TOOLS_ICOFILE_H

#include "icondrawing.h"

#include <QString>

// Writes a Windows .ico with palette images (1 and 4 bits per pixel) and
// transparency masks, which Qt's own ICO writer does not produce.
bool writeIco(const IconImages &icon, const QString &path);

#endif
