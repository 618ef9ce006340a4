/*
 * Builds a Windows icon in memory and writes it to disk in one go. writeIco has iconImage encode
 * each picture against its palette, gathering directory entries and encoded images in two buffers,
 * so that an entry can state where its image will lie once the directory is put in front.
 * Multi-byte numbers go through putLe16 and putLe32, which keep the file little-endian on any
 * machine.
 */
#include "icofile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <array>
#include <cstdio>
#include <vector>

namespace {

// The sixteen colours of the classic palette, in their usual order.
QList<QRgb> sixteenColours()
{
    return {
        qRgb(0, 0, 0),
        qRgb(128, 0, 0),
        qRgb(0, 128, 0),
        qRgb(128, 128, 0),
        qRgb(0, 0, 128),
        qRgb(128, 0, 128),
        qRgb(0, 128, 128),
        qRgb(192, 192, 192),
        qRgb(128, 128, 128),
        qRgb(255, 0, 0),
        qRgb(0, 255, 0),
        qRgb(255, 255, 0),
        qRgb(0, 0, 255),
        qRgb(255, 0, 255),
        qRgb(0, 255, 255),
        qRgb(255, 255, 255),
    };
}

QList<QRgb> twoColours()
{
    return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
}

void putLe16(QByteArray &out, quint16 value)
{
    std::array<char, sizeof value> bytes {};
    qToLittleEndian(value, bytes.data());
    out.append(bytes.data(), bytes.size());
}

void putLe32(QByteArray &out, quint32 value)
{
    std::array<char, sizeof value> bytes {};
    qToLittleEndian(value, bytes.data());
    out.append(bytes.data(), bytes.size());
}

int rowBytes(int width, int bitsPerPixel)
{
    // Rows are padded to whole 32-bit words: 16 pixels at 4 bits take 8 bytes, but their mask row
    // takes 4, not 2.
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// One icon image: header, palette, colour bits and mask, rows bottom-up.
QByteArray iconImage(const QImage &image, const QList<QRgb> &palette, int bitsPerPixel)
{
    const int width = image.width();
    const int height = image.height();
    const int colourRow = rowBytes(width, bitsPerPixel);
    const int maskRow = rowBytes(width, 1);

    QByteArray out;
    putLe32(out, 40);
    putLe32(out, static_cast<quint32>(width));
    putLe32(out, static_cast<quint32>(height * 2)); // colour bits and mask together
    putLe16(out, 1);
    putLe16(out, static_cast<quint16>(bitsPerPixel));
    putLe32(out, 0);
    putLe32(out, static_cast<quint32>((colourRow + maskRow) * height));
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, static_cast<quint32>(palette.size()));
    putLe32(out, 0);
    for (const QRgb colour : palette) {
        // Palette entries are stored blue first, with a zero fourth byte.
        out.append(char(qBlue(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qRed(colour)));
        out.append('\0');
    }

    QByteArray colourBits(qsizetype {colourRow} * height, '\0');
    QByteArray maskBits(qsizetype {maskRow} * height, '\0');
    for (int y = 0; y < height; ++y) {
        const int row = height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A transparent pixel sets its mask bit and keeps colour index 0, black in both
            // palettes: the colour is combined with the background by XOR, so another index would
            // tint what lies behind.
            if (qAlpha(pixel) < 128) {
                maskBits[row * maskRow + x / 8] = char(maskBits[row * maskRow + x / 8] | (0x80 >> (x % 8)));
                continue;
            }
            // Alpha is dropped first, since the palette holds opaque colours; one not found is
            // reported and stored as index 0.
            const auto index = palette.indexOf(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
            if (index < 0)
                std::fprintf(stderr, "drawpictures: icon colour %06x is not in its palette\n", pixel & 0xffffffU);
            const int pixelsPerByte = 8 / bitsPerPixel;
            // The leftmost pixel takes the highest bits: at 4 bits, x = 4 shifts by 4 and x = 5 by
            // 0, both in byte 2.
            const int shift = (pixelsPerByte - 1 - x % pixelsPerByte) * bitsPerPixel;
            char &byte = colourBits[row * colourRow + x / pixelsPerByte];
            byte = char(byte | (qMax<qsizetype>(index, 0) << shift));
        }
    }
    return out + colourBits + maskBits;
}

} // namespace

bool writeIco(const IconImages &icon, const QString &path)
{
    struct Entry {
        const QImage &image;
        QList<QRgb> palette;
        int bitsPerPixel = 0;
    };
    const Entry entries[] = {
        {icon.twoColourAt32, twoColours(), 1},
        {icon.colour16At32, sixteenColours(), 4},
        {icon.colour16At16, sixteenColours(), 4},
    };
    constexpr int entryCount = 3;

    QByteArray directory;
    putLe16(directory, 0);
    putLe16(directory, 1); // an icon, not a cursor
    putLe16(directory, entryCount);
    QByteArray images;
    const int firstImage = 6 + 16 * entryCount;
    for (const Entry &entry : entries) {
        const QByteArray data = iconImage(entry.image, entry.palette, entry.bitsPerPixel);
        // Width and height get one byte each; 256 would wrap to 0, which the format reads as 256.
        directory.append(char(entry.image.width()));
        directory.append(char(entry.image.height()));
        directory.append(char(entry.palette.size() == 16 ? 16 : 2));
        directory.append('\0');
        putLe16(directory, 1);
        putLe16(directory, static_cast<quint16>(entry.bitsPerPixel));
        putLe32(directory, static_cast<quint32>(data.size()));
        // Taken before this image is appended: a 32 by 32 two-colour image has 40 + 8 + 128 + 128
        // = 304 bytes, so the first starts at 54 and the next at 358.
        putLe32(directory, static_cast<quint32>(firstImage + images.size()));
        images += data;
    }

    QFile file(path);
    // A short write counts as failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(directory + images) != directory.size() + images.size()) {
        std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}
