#ifndef TAVROLO_TESTSUPPORT_BADREVEALFILES_H
#define TAVROLO_TESTSUPPORT_BADREVEALFILES_H

#include <QByteArray>
#include <QString>

namespace tavrolo::test {

// Files that a player's folder may hold under a reveal picture's name, made
// small by the test itself: each would freeze, swell or stop a game that read
// it carelessly.
enum class BadFile {
    Sample, // the sample picture left as it is
    LargeProgressiveJpeg, // not bad: within every limit, though its decoder needs 40 MiB
    Missing,
    ZeroBytes,
    RandomBytes,
    BitmapCutAfterItsHeader,
    BitmapClaiming60000Square,
    Rle8BitmapClaiming3000Square,
    PngWithCompressedText,
    JpegWithManyScans,
    GifWith300FramesAt2048Square,
    Png16BitAt2048Square, // not bad: within every limit, though 8 bytes a pixel
    Folder,
    Unreadable,
    DanglingLink,
    NamedPipe,
    LinkToADevice,
    TooLarge, // a bitmap's mark and then zeros, one byte over the 8 MiB a reveal file may hold
    // Formats the game does not read, whatever Qt's plugins could do with them:
    SvgImageOutsideTheFolder, // a drawing that shows a 12 MB bitmap from another folder
    SvgImageFromANamedPipe, // a drawing whose picture is a named pipe in the folder
    SvgWithText, // text in a drawing needs a whole application, or aborts
    LargeXpm, // a 6 MB picture in text, slow to parse
    Ppm,
    // Pictures in formats that other decoders a machine has installed would read:
    Tiff, // a whole 2 x 2 one, which Windows' imaging component and wine decode
    WebpLikeRiff, // a RIFF file that says WebP
    JpegXr, // the header of a JPEG XR picture
};

// A file of one kind, made once: its contents are ready before any
// measurement starts, so that making it is not counted against the game.
class BadRevealFile {
public:
    explicit BadRevealFile(BadFile kind);
    ~BadRevealFile();
    BadRevealFile(const BadRevealFile &) = delete;
    BadRevealFile &operator=(const BadRevealFile &) = delete;
    BadRevealFile(BadRevealFile &&) = delete;
    BadRevealFile &operator=(BadRevealFile &&) = delete;
    // Puts the file in place of `name` in the current folder.
    [[nodiscard]] bool putInPlaceOf(const QString &name) const;
    // What the file holds, for a kind that is a file's contents.
    [[nodiscard]] const QByteArray &contents() const { return m_contents; }

private:
    BadFile m_kind;
    QByteArray m_contents;
};

} // namespace tavrolo::test

#endif
