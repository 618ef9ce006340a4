// Draws the game's pictures anew: the three hands of the choice buttons (also
// at each screen scale the Windows program is offered, and as drawings for the web page), the
// application icon (as .ico, as PNGs for every size a desktop asks for and as
// SVG) and the sample reveal pictures of the computer's hands. Run it as `drawpictures WINDOW_PICTURES_DIR
// SAMPLES_DIR`.

#include "handdrawing.h"
#include "icofile.h"
#include "screenscales.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

constexpr QSize revealPictureSize(131, 117);

bool save(const QImage &image, const QString &path)
{
    if (image.save(path))
        return true;
    std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(QDir::toNativeSeparators(path)));
    return false;
}

} // namespace

// A button's hand as a drawing, for the web page: sharp at any zoom.
bool saveDrawing(tavrolo::Hand hand, const QString &path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(buttonPictureSize);
    svg.setViewBox(QRect(QPoint(0, 0), buttonPictureSize));
    svg.setTitle(
        QString::fromLatin1(tavrolo::handName(hand).data(), static_cast<qsizetype>(tavrolo::handName(hand).size())));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    paintHand(painter, hand, playerHandColours());
    return painter.end();
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv); // painting on images needs no display
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: drawpictures WINDOW_PICTURES_DIR SAMPLES_DIR\n");
        return 2;
    }
    const QDir pictures(arguments.at(1));
    const QDir samples(arguments.at(2));

    // The computer's hands: mirrored, blue on pale grey, so they are not taken for the player's.
    const HandColours computer {QColor(232, 232, 232), QColor(128, 176, 255), QColor(0, 0, 96)};

    struct Named {
        tavrolo::Hand hand;
        const char *buttonFile;
    };
    const Named hands[] = {
        {tavrolo::Hand::Fist, "fist.bmp"},
        {tavrolo::Hand::Scissors, "scissors.bmp"},
        {tavrolo::Hand::Paper, "paper.bmp"},
    };
    bool ok = true;
    for (const Named &named : hands) {
        ok &= save(drawHand(named.hand, buttonPictureSize, playerHandColours()), pictures.filePath(named.buttonFile));
        ok &= saveDrawing(named.hand, pictures.filePath(QString::fromLatin1(named.buttonFile).replace(".bmp", ".svg")));
        // Under the names the game reads them by.
        const QString revealFile = QString::fromLatin1(tavrolo::revealFileName(named.hand));
        ok &= save(drawHand(named.hand, revealPictureSize, computer, true), samples.filePath(revealFile));
        // The Windows program carries the buttons' hands drawn for each screen
        // scale it is offered, as the Linux window draws them for its screen.
        for (const int percent : tavrolo::screenscales::buttonPictureScales) {
            if (percent == 100)
                continue; // the committed bitmap above
            const auto size = tavrolo::screenscales::buttonPictureAtDpi(tavrolo::screenscales::dpiOfScale(percent));
            const QString name
                = QString::fromLatin1(named.buttonFile).replace(".bmp", QStringLiteral("-%1.bmp").arg(percent));
            ok &= save(
                drawHand(named.hand, QSize(size.width, size.height), playerHandColours()), pictures.filePath(name));
        }
    }

    // The Windows icon's three images; its 16-colour ones are also the desktop's two smallest.
    const IconImages icon = drawIcon();
    ok &= writeIco(icon, pictures.filePath("tavrolo.ico"));
    ok &= save(icon.colour16At16, pictures.filePath("tavrolo-16.png"));
    ok &= save(icon.colour16At32, pictures.filePath("tavrolo-32.png"));
    for (const int size : {22, 24, 48, 64, 128, 256})
        ok &= save(drawSmoothIcon(size), pictures.filePath(QStringLiteral("tavrolo-%1.png").arg(size)));
    ok &= writeScalableIcon(pictures.filePath("tavrolo.svg"));
    return ok ? 0 : 1;
}
