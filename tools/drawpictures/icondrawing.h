#ifndef TAVROLO_TOOLS_ICONDRAWING_H
#define TAVROLO_TOOLS_ICONDRAWING_H

#include <QImage>
#include <QPolygonF>
#include <QString>

// The application icon: a small white window seen at an angle, with a cyan
// title bar and a grey shadow, on a transparent ground.

// The three images the Windows icon carries, in its sizes and colour depths.
struct IconImages {
    QImage twoColourAt32;
    QImage colour16At32;
    QImage colour16At16;
};

IconImages drawIcon();

// The window's outline on the icon's 32-pixel grid.
struct IconShape {
    QPolygonF frame;
    QPolygonF titleBar;
};

IconShape iconShape();

// The icon in full colour at `size` pixels, smoothed, for the desktop's larger sizes.
QImage drawSmoothIcon(int size, const IconShape &shape = iconShape());

// The icon as a scalable SVG file.
bool writeScalableIcon(const QString &path);

#endif
