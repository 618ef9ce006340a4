/*
 * Draws one window shape, held as polygons in grid units, through a single painting routine that
 * serves both raster images and an SVG file. The raster path scales the painter to the wanted size
 * first; the SVG path paints unscaled and gives the grid as its view box. A style chooses the
 * colours and the smoothing for either.
 */
#include "icondrawing.h"

#include <QPainter>
#include <QPolygonF>
#include <QSvgGenerator>

namespace {

constexpr int grid = 32; // the icon is drawn on a 32-pixel grid and scaled from there

struct IconStyle {
    bool twoColour = false;
    bool smooth = false;
};

void paintWindow(QPainter &painter, const IconStyle &style, const IconShape &shape = iconShape())
{
    const QPolygonF &frame = shape.frame;
    const QPolygonF &titleBar = shape.titleBar;
    const QColor black(0, 0, 0);
    const QColor shadow = style.twoColour ? black : QColor(128, 128, 128);
    const QColor title = style.twoColour ? black : QColor(0, 255, 255);

    painter.setRenderHint(QPainter::Antialiasing, style.smooth);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    // The shadow goes down first, 3 grid units right and down, so that the frame covers all of it
    // but the right and lower edges.
    painter.drawPolygon(frame.translated(3, 3));
    // A hairline on the small palette images; a line that grows with the picture otherwise.
    painter.setPen(QPen(black, style.smooth ? 1 : 0));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPolygon(frame);
    painter.setBrush(title);
    painter.drawPolygon(titleBar);
}

QImage drawWindow(int size, const IconStyle &style, const IconShape &shape = iconShape())
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage's pixels are uninitialised, and the shape leaves the corners unpainted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Divided as qreal because size 16 must give 0.5; whole numbers would give 0.
    painter.scale(size / qreal(grid), size / qreal(grid));
    paintWindow(painter, style, shape);
    return image;
}

} // namespace

IconShape iconShape()
{
    return {QPolygonF({{5, 7}, {25, 3}, {27, 23}, {4, 26}}), QPolygonF({{5, 7}, {25, 3}, {25.5, 8}, {5, 11.5}})};
}

IconImages drawIcon()
{
    return {drawWindow(32, {.twoColour = true}), drawWindow(32, {}), drawWindow(16, {})};
}

QImage drawSmoothIcon(int size, const IconShape &shape)
{
    return drawWindow(size, {.smooth = true}, shape);
}

bool writeScalableIcon(const QString &path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(grid, grid));
    svg.setViewBox(QRect(0, 0, grid, grid));
    svg.setTitle(QStringLiteral("Tavrolo"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    paintWindow(painter, {.smooth = true});
    return painter.end();
}
