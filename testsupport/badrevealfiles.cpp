#include "badrevealfiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

#include <sys/stat.h>

namespace tavrolo::test {

namespace {

// A bitmap's file and info headers for width x height, with what follows them.
QByteArray bitmapHeader(qint32 width, qint32 height, quint16 bitsPerPixel, quint32 compression, quint32 colours)
{
    constexpr int headersBytes = 54;
    QByteArray header(headersBytes, '\0');
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(headersBytes + colours * 4, header.data() + 10);
    qToLittleEndian<quint32>(40, header.data() + 14);
    qToLittleEndian<qint32>(width, header.data() + 18);
    qToLittleEndian<qint32>(height, header.data() + 22);
    qToLittleEndian<quint16>(1, header.data() + 26);
    qToLittleEndian<quint16>(bitsPerPixel, header.data() + 28);
    qToLittleEndian<quint32>(compression, header.data() + 30);
    qToLittleEndian<quint32>(colours, header.data() + 46);
    return header;
}

QByteArray finishBitmap(QByteArray bitmap)
{
    qToLittleEndian<quint32>(quint32(bitmap.size()), bitmap.data() + 2);
    return bitmap;
}

// 3000 x 3000 at 8 bits, run-length coded: the whole picture is one "end of
// bitmap" code, so about 1 KiB claims 9 million pixels.
QByteArray rle8BitmapClaiming3000Square()
{
    constexpr quint32 rle8 = 1;
    QByteArray bitmap = bitmapHeader(3000, 3000, 8, rle8, 256);
    bitmap += QByteArray(qsizetype {256} * 4, '\0'); // the palette
    bitmap += QByteArray("\0\1", 2); // end of bitmap
    return finishBitmap(bitmap);
}

// An uncompressed 2 x 2 picture of red pixels in TIFF, little-endian: its
// header, one directory of nine entries, the bits of each sample, the pixels.
QByteArray twoByTwoTiff()
{
    constexpr quint16 shortType = 3;
    constexpr quint16 longType = 4;
    constexpr quint32 directoryAt = 8;
    constexpr quint32 entries = 9;
    // The values that do not fit in an entry, after the directory.
    constexpr quint32 bitsAt = directoryAt + 2 + entries * 12 + 4;
    constexpr quint32 pixelsAt = bitsAt + 6;
    QByteArray tiff("II*\0", 4);
    const auto append = [&tiff](auto value) {
        QByteArray bytes(sizeof(value), '\0');
        qToLittleEndian(value, bytes.data());
        tiff += bytes;
    };
    append(directoryAt);
    append(quint16(entries));
    const auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        append(tag);
        append(type);
        append(count);
        append(value); // a short one in its first two bytes, as little-endian puts it
    };
    entry(256, shortType, 1, 2); // width
    entry(257, shortType, 1, 2); // height
    entry(258, shortType, 3, bitsAt); // bits per sample, 8, 8, 8
    entry(259, shortType, 1, 1); // no compression
    entry(262, shortType, 1, 2); // RGB
    entry(273, longType, 1, pixelsAt); // where the strip is
    entry(277, shortType, 1, 3); // samples per pixel
    entry(278, shortType, 1, 2); // rows per strip
    entry(279, longType, 1, 12); // the strip's bytes
    append(quint32(0)); // no next directory
    for (int sample = 0; sample < 3; ++sample)
        append(quint16(8));
    for (int pixel = 0; pixel < 4; ++pixel)
        tiff += QByteArray("\xff\0\0", 3);
    return tiff;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(type + data), crc.data());
    return chunk + crc;
}

QByteArray zlibStream(const QByteArray &data)
{
    return qCompress(data, 9).mid(4); // qCompress puts the length before the stream
}

// A 1 x 1 picture carrying text chunks that each inflate from a few KiB to
// 7.5 MiB: a reader that keeps the texts swells by far more than the picture.
QByteArray pngWithCompressedText()
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(1, header.data());
    qToBigEndian<quint32>(1, header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 2; // RGB
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", header);
    const QByteArray text = QByteArray("comment\0\0", 9) + zlibStream(QByteArray(7'500'000, 'a'));
    for (int i = 0; i < 8; ++i)
        png += pngChunk("zTXt", text);
    png += pngChunk("IDAT", zlibStream(QByteArray(4, '\0')));
    png += pngChunk("IEND", {});
    return png;
}

QByteArray jpegOf(const QImage &image, bool progressive)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return jpeg;
}

// Where the marker segment at `at` ends. A scan's segment goes on through
// its coded data, up to the next marker.
qsizetype jpegSegmentEnd(const QByteArray &jpeg, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return quint8(jpeg.at(i)); };
    const auto isMarker
        = [&](qsizetype i) { return byte(i) == 0xFF && byte(i + 1) != 0 && (byte(i + 1) & 0xF8U) != 0xD0; };
    qsizetype end = at + 2 + (qsizetype(byte(at + 2)) << 8U | byte(at + 3));
    if (byte(at + 1) == 0xDA) {
        while (end + 1 < jpeg.size() && !isMarker(end))
            ++end;
    }
    return end;
}

// A progressive 2048 x 2048 picture in which one scan of a few bytes is
// repeated 100,000 times: each repeat makes the decoder visit every block again.
QByteArray jpegWithManyScans()
{
    QImage grey(2048, 2048, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    const QByteArray jpeg = jpegOf(grey, true);
    for (qsizetype at = 2; at + 4 < jpeg.size();) {
        const qsizetype end = jpegSegmentEnd(jpeg, at);
        const bool singleComponentScan = quint8(jpeg.at(at + 1)) == 0xDA && jpeg.at(at + 4) == 1;
        if (singleComponentScan)
            return jpeg.left(end) + jpeg.mid(at, end - at).repeated(100'000) + jpeg.mid(end);
        at = end;
    }
    return {};
}

// GIF's variable-length LZW code of `pixels`, in data sub-blocks.
QByteArray gifImageData(const QByteArray &pixels, int minimumCodeSize)
{
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    QByteArray packed;
    quint32 bits = 0;
    int bitCount = 0;
    int codeSize = minimumCodeSize + 1;
    const auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += codeSize;
        for (; bitCount >= 8; bitCount -= 8, bits >>= 8U)
            packed += char(bits & 0xFFU);
    };
    QHash<quint32, int> table; // (prefix code << 8 | pixel) -> code
    int nextCode = endCode + 1;
    put(clearCode);
    int prefix = quint8(pixels.at(0));
    for (qsizetype at = 1; at < pixels.size(); ++at) {
        const quint32 key = quint32(prefix) << 8U | quint8(pixels.at(at));
        if (const auto found = table.constFind(key); found != table.cend()) {
            prefix = *found;
            continue;
        }
        put(prefix);
        table.insert(key, nextCode++);
        if (nextCode > (1 << codeSize) && codeSize < 12)
            ++codeSize;
        if (nextCode == 4095) {
            put(clearCode);
            table.clear();
            nextCode = endCode + 1;
            codeSize = minimumCodeSize + 1;
        }
        prefix = quint8(pixels.at(at));
    }
    put(prefix);
    put(endCode);
    if (bitCount > 0)
        packed += char(bits & 0xFFU);

    QByteArray data(1, char(minimumCodeSize));
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        data += char(block.size()) + block;
    }
    return data + '\0';
}

// 300 frames of 2048 x 2048, each all one colour: about 4 KiB a frame in the
// file, 4 MiB a frame to a reader that keeps them all.
QByteArray gifWith300FramesAt2048Square()
{
    constexpr quint16 side = 2048;
    const auto little16 = [](quint16 value) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    QByteArray gif("GIF89a");
    gif += little16(side) + little16(side);
    gif += QByteArray("\x80\0\0", 3); // a global table of two colours
    gif += QByteArray("\0\0\0\xff\xff\xff", 6);
    QByteArray frame(1, ','); // an image at 0, 0 of the whole screen
    frame += little16(0) + little16(0) + little16(side) + little16(side) + '\0';
    frame += gifImageData(QByteArray(qsizetype {side} * side, '\1'), 2);
    gif += frame.repeated(300);
    return gif + ';';
}

// 2048 x 2048 at 16 bits a sample, with its alpha.
QByteArray png16BitAt2048Square()
{
    QImage deep(2048, 2048, QImage::Format_RGBA64);
    deep.fill(QColor::fromRgba64(0x1234, 0x5678, 0x9abc, 0xffff));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    deep.save(&buffer, "PNG");
    return png;
}

QByteArray randomBytes()
{
    QRandomGenerator generator(20261213); // the same bytes on every run
    QByteArray bytes(4096, '\0');
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// A real picture, 2048 x 2048 and progressive.
QByteArray largeProgressiveJpeg()
{
    QImage picture(2048, 2048, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 2048, 2048);
    gradient.setColorAt(0, Qt::yellow);
    gradient.setColorAt(1, Qt::darkMagenta);
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    return jpegOf(picture, true);
}

// Where the drawing's picture from outside the folder is written.
QString outsideBitmap()
{
    return QDir::temp().filePath(QStringLiteral("tavrolo-outside-%1.bmp").arg(QCoreApplication::applicationPid()));
}

// The named pipe the drawing's picture names, beside it.
constexpr const char *pipeBeside = "tavrolo-pipe";

QByteArray svgShowing(const QByteArray &href)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='131' "
           "height='117'><image x='0' y='0' width='131' height='117' xlink:href='"
        + href + "'/></svg>\n";
}

// 2400 x 2400 pixels of one colour, a character each.
QByteArray largeXpm()
{
    constexpr int side = 2400;
    QByteArray xpm = "/* XPM */\nstatic char *picture[] = {\n\"2400 2400 1 1\",\n\"a c #ff0000\",\n";
    const QByteArray row = '"' + QByteArray(side, 'a') + "\",\n";
    for (int y = 0; y < side; ++y)
        xpm += row;
    return xpm + "};\n";
}

QByteArray contentsOf(BadFile kind)
{
    switch (kind) {
    case BadFile::RandomBytes: return randomBytes();
    case BadFile::BitmapCutAfterItsHeader: return finishBitmap(bitmapHeader(101, 95, 24, 0, 0));
    case BadFile::BitmapClaiming60000Square:
        return finishBitmap(bitmapHeader(60000, 60000, 24, 0, 0) + QByteArray(1024, '\x7f'));
    case BadFile::Rle8BitmapClaiming3000Square: return rle8BitmapClaiming3000Square();
    case BadFile::PngWithCompressedText: return pngWithCompressedText();
    case BadFile::JpegWithManyScans: return jpegWithManyScans();
    case BadFile::LargeProgressiveJpeg: return largeProgressiveJpeg();
    case BadFile::GifWith300FramesAt2048Square: return gifWith300FramesAt2048Square();
    case BadFile::Png16BitAt2048Square: return png16BitAt2048Square();
    case BadFile::SvgImageOutsideTheFolder: return svgShowing(QFile::encodeName(outsideBitmap()));
    case BadFile::SvgImageFromANamedPipe: return svgShowing(pipeBeside);
    case BadFile::SvgWithText:
        return "<svg xmlns='http://www.w3.org/2000/svg' width='131' height='117'><text x='10' "
               "y='60'>Pugno</text></svg>\n";
    case BadFile::LargeXpm: return largeXpm();
    case BadFile::Ppm: return "P6\n2 2\n255\n" + QByteArray(12, '\x7f');
    case BadFile::Tiff: return twoByTwoTiff();
    case BadFile::WebpLikeRiff: {
        QByteArray riff = "RIFF" + QByteArray(4, '\0') + "WEBPVP8L" + QByteArray(4, '\0') + QByteArray(16, '\x7f');
        qToLittleEndian<quint32>(quint32(riff.size() - 8), riff.data() + 4);
        qToLittleEndian<quint32>(16, riff.data() + 16);
        return riff;
    }
    case BadFile::JpegXr: return QByteArray("II\xBC\x01\x08\0\0\0", 8) + QByteArray(64, '\0');
    case BadFile::TooLarge: return "BM" + QByteArray(8 * 1024 * 1024 - 1, '\0');
    case BadFile::Unreadable: {
        // A picture the game would show, were it let read it: what keeps it out is its permissions alone.
        QImage picture(2, 2, QImage::Format_RGB888);
        picture.fill(Qt::darkGreen);
        QByteArray bitmap;
        QBuffer buffer(&bitmap);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        return bitmap;
    }
    default: return {};
    }
}

} // namespace

BadRevealFile::BadRevealFile(BadFile kind) : m_kind(kind), m_contents(contentsOf(kind))
{
    if (kind == BadFile::SvgImageOutsideTheFolder) {
        // The picture the drawing shows: one the game would show, were it not refused for its size and place.
        QImage large(2048, 2048, QImage::Format_RGB888);
        large.fill(Qt::magenta);
        large.save(outsideBitmap(), "BMP");
    }
}

BadRevealFile::~BadRevealFile()
{
    if (m_kind == BadFile::SvgImageOutsideTheFolder)
        QFile::remove(outsideBitmap());
}

bool BadRevealFile::putInPlaceOf(const QString &name) const
{
    const BadFile kind = m_kind;
    if (kind == BadFile::Sample)
        return true;
    QFile::remove(name);
    switch (kind) {
    case BadFile::Missing: return true;
    case BadFile::Folder: return QDir().mkdir(name);
    case BadFile::DanglingLink: return QFile::link(QStringLiteral("nowhere.bmp"), name);
    case BadFile::NamedPipe: return ::mkfifo(QFile::encodeName(name).constData(), 0600) == 0;
    case BadFile::LinkToADevice: return QFile::link(QStringLiteral("/dev/tty"), name);
    case BadFile::SvgImageFromANamedPipe:
        if (!QFileInfo::exists(QString::fromLatin1(pipeBeside)) && ::mkfifo(pipeBeside, 0600) != 0)
            return false;
        break;
    default: break;
    }
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_contents) != m_contents.size())
        return false;
    file.close();
    if (kind == BadFile::Unreadable)
        return file.setPermissions(QFileDevice::WriteOwner);
    return true;
}

} // namespace tavrolo::test
