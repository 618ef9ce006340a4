#ifndef TAVROLO_TOOLS_ICOFILE_H
#define TAVROLO_TOOLS_ICOFILE_H

#include <QImage>
#include <QString>

// The application icon in its three sizes and colour depths, each with a
// transparent ground.
struct IconImages {
    QImage twoColourAt32;
    QImage colour16At32;
    QImage colour16At16;
};

IconImages drawIcon();

// Writes a Windows .ico with palette images (1 and 4 bits per pixel) and
// transparency masks, which Qt's own ICO writer does not produce.
bool writeIco(const IconImages &icon, const QString &path);

#endif
