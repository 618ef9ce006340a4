#ifndef TAVROLO_TESTSUPPORT_PICTURECOMPARISON_H
#define TAVROLO_TESTSUPPORT_PICTURECOMPARISON_H

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QString>

#include <cstdlib>

// Two picture files compared as what they show, not as their encoded bytes: a
// PNG drawn on one machine differs from one drawn on another where the raster
// engine rounds a translucent edge the other way.
namespace tavrolo::test {

// How far a channel may differ, compared premultiplied: one for the raster
// engine's rounding, one for storing a premultiplied value unpremultiplied.
inline constexpr int pictureRounding = 2;

// Every image a file holds (an icon holds several), each premultiplied; none if it cannot be read.
inline QList<QImage> imagesIn(const QString &path)
{
    QList<QImage> images;
    QImageReader reader(path);
    do {
        QImage image = reader.read();
        if (image.isNull())
            break;
        images.append(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    } while (reader.jumpToNextImage());
    return images;
}

// Where the two differ by more than the rounding, said for a person; empty if they do not.
inline QString imageDifference(const QImage &drawn, const QImage &committed)
{
    if (drawn.size() != committed.size())
        return QStringLiteral("%1 x %2 pixels against %3 x %4")
            .arg(drawn.width())
            .arg(drawn.height())
            .arg(committed.width())
            .arg(committed.height());
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = committed.pixel(x, y);
            const bool close = std::abs(qAlpha(a) - qAlpha(b)) <= pictureRounding
                && std::abs(qRed(a) - qRed(b)) <= pictureRounding && std::abs(qGreen(a) - qGreen(b)) <= pictureRounding
                && std::abs(qBlue(a) - qBlue(b)) <= pictureRounding;
            if (!close)
                return QStringLiteral("at %1, %2: #%3 against #%4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 8, 16, QLatin1Char('0'))
                    .arg(b, 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

// How the picture in `drawn` differs from the one in `committed`, image by
// image; empty if they show the same. A drawing in SVG is text the generator
// writes without rasterising, and is compared as text.
inline QString pictureDifference(const QString &drawn, const QString &committed)
{
    if (drawn.endsWith(QLatin1String(".svg"))) {
        QFile a(drawn);
        QFile b(committed);
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot be read");
        return a.readAll() == b.readAll() ? QString() : QStringLiteral("the drawing's text differs");
    }
    const QList<QImage> drawnImages = imagesIn(drawn);
    const QList<QImage> committedImages = imagesIn(committed);
    if (drawnImages.isEmpty() || committedImages.isEmpty())
        return QStringLiteral("cannot be read as a picture");
    if (drawnImages.size() != committedImages.size())
        return QStringLiteral("%1 images against %2").arg(drawnImages.size()).arg(committedImages.size());
    for (qsizetype index = 0; index < drawnImages.size(); ++index) {
        if (const QString difference = imageDifference(drawnImages.at(index), committedImages.at(index));
            !difference.isEmpty())
            return QStringLiteral("image %1, %2").arg(index + 1).arg(difference);
    }
    return {};
}

} // namespace tavrolo::test

#endif
