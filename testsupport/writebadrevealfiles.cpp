// Writes the hostile reveal files into a folder, for the Windows program's
// tests under wine and the web page's tests, which cannot make them themselves:
//
//   writebadrevealfiles FOLDER
//
// Each file is named for its kind.

#include "badrevealfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using tavrolo::test::BadFile;
using tavrolo::test::BadRevealFile;

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv); // for the image format plugins
    if (argc != 2) {
        std::fprintf(stderr, "usage: writebadrevealfiles FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const struct {
        BadFile kind;
        const char *name;
    } files[] = {
        {BadFile::ZeroBytes, "empty.bmp"},
        {BadFile::RandomBytes, "random.bmp"},
        {BadFile::BitmapCutAfterItsHeader, "cut-after-header.bmp"},
        {BadFile::BitmapClaiming60000Square, "60000-square.bmp"},
        {BadFile::JpegWithManyScans, "many-scans.jpg"},
        {BadFile::PngWithCompressedText, "compressed-text.png"},
        {BadFile::Rle8BitmapClaiming3000Square, "rle8-3000.bmp"},
        {BadFile::GifWith300FramesAt2048Square, "300-frames.gif"},
        {BadFile::Png16BitAt2048Square, "16-bit.png"},
        {BadFile::LargeProgressiveJpeg, "progressive.jpg"},
        {BadFile::Tiff, "red.tiff"},
        {BadFile::WebpLikeRiff, "riff.webp"},
        {BadFile::JpegXr, "header.jxr"},
        {BadFile::TooLarge, "over-8-mib.bmp"},
    };
    for (const auto &file : files) {
        QFile out(folder.filePath(QString::fromLatin1(file.name)));
        const BadRevealFile made(file.kind);
        const QByteArray &contents = made.contents();
        if (!out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size()) {
            std::fprintf(stderr, "writebadrevealfiles: cannot write %s: %s\n", qPrintable(out.fileName()),
                qPrintable(out.errorString()));
            return 1;
        }
    }
    return 0;
}
