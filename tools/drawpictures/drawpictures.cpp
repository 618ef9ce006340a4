// Draws the game's pictures anew: the three hands of the choice buttons, the
// application icon (as .ico and as PNGs) and the sample reveal pictures of the
// computer's hands. Run it as `drawpictures WINDOW_PICTURES_DIR SAMPLES_DIR`.

#include "icofile.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cstdio>

namespace {

constexpr QSize buttonPictureSize(101, 95);
constexpr QSize revealPictureSize(131, 117);

// A finger: a rounded bar of `width` from `base` to `tip`.
QPainterPath finger(QPointF base, QPointF tip, qreal width)
{
    const QLineF line(base, tip);
    QPainterPath path;
    path.addRoundedRect(QRectF(-width / 2, -line.length(), width, line.length() + width / 2), width / 2, width / 2);
    return QTransform().translate(base.x(), base.y()).rotate(90 - line.angle()).map(path);
}

QPainterPath roundedRect(qreal left, qreal top, qreal right, qreal bottom, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(left, top), QPointF(right, bottom)), radius, radius);
    return path;
}

// The wrist runs off the bottom edge of every picture.
QPainterPath wrist()
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(34, 66), QPointF(68, 100)));
    return path;
}

struct HandDrawing {
    QPainterPath outline; // filled, then stroked
    QPainterPath innerLines; // stroked only: creases between curled fingers
};

HandDrawing fist()
{
    HandDrawing hand;
    hand.outline = wrist().united(roundedRect(20, 24, 80, 76, 14));
    for (int i = 0; i < 4; ++i) {
        const qreal left = 22 + i * 14.5;
        hand.innerLines.addRoundedRect(QRectF(left, 26, 14, 26), 7, 7);
    }
    // The thumb folded across the curled fingers.
    hand.innerLines.addRoundedRect(QRectF(24, 50, 46, 13), 6.5, 6.5);
    return hand;
}

HandDrawing scissors()
{
    HandDrawing hand;
    hand.outline = wrist()
                       .united(roundedRect(28, 46, 74, 82, 12))
                       .united(finger({41, 56}, {26, 8}, 13))
                       .united(finger({57, 56}, {72, 7}, 13));
    // The ring and little fingers folded into the palm, the thumb over them.
    hand.innerLines.addRoundedRect(QRectF(52, 46, 12, 16), 6, 6);
    hand.innerLines.addRoundedRect(QRectF(62, 49, 12, 15), 6, 6);
    hand.innerLines.addRoundedRect(QRectF(30, 60, 36, 12), 6, 6);
    return hand;
}

HandDrawing paper()
{
    HandDrawing hand;
    hand.outline = wrist()
                       .united(roundedRect(30, 46, 72, 84, 12))
                       .united(finger({36, 70}, {10, 44}, 12))
                       .united(finger({38, 52}, {27, 10}, 11))
                       .united(finger({50, 50}, {50, 4}, 11))
                       .united(finger({61, 52}, {70, 9}, 11))
                       .united(finger({68, 58}, {88, 26}, 10));
    return hand;
}

struct Colours {
    QColor ground;
    QColor fill;
    QColor line;
};

QImage drawHand(const HandDrawing &hand, QSize size, const Colours &colours, bool mirrored)
{
    constexpr int dotsPerMetreAt96Dpi = 3780;
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMetreAt96Dpi);
    image.setDotsPerMeterY(dotsPerMetreAt96Dpi);
    image.fill(colours.ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size.width() / qreal(buttonPictureSize.width()), size.height() / qreal(buttonPictureSize.height()));
    if (mirrored)
        painter.setTransform(QTransform(-1, 0, 0, 1, buttonPictureSize.width(), 0), true);
    painter.setPen(QPen(colours.line, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colours.fill);
    painter.drawPath(hand.outline.simplified());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(hand.innerLines);
    return image;
}

bool save(const QImage &image, const QString &path)
{
    if (image.save(path))
        return true;
    std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(QDir::toNativeSeparators(path)));
    return false;
}

} // namespace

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

    // The player's buttons: pink hands on yellow, as the window shows them.
    const Colours player {QColor(255, 255, 0), QColor(255, 128, 128), QColor(0, 0, 0)};
    // The computer's hands: mirrored, blue on pale grey, so they are not taken for the player's.
    const Colours computer {QColor(232, 232, 232), QColor(128, 176, 255), QColor(0, 0, 96)};

    struct Named {
        HandDrawing hand;
        const char *buttonFile;
        const char *revealFile;
    };
    const Named hands[] = {
        {fist(), "fist.bmp", "pugno.bmp"},
        {scissors(), "scissors.bmp", "forbici.bmp"},
        {paper(), "paper.bmp", "carta.bmp"},
    };
    bool ok = true;
    for (const Named &named : hands) {
        ok &= save(drawHand(named.hand, buttonPictureSize, player, false), pictures.filePath(named.buttonFile));
        ok &= save(drawHand(named.hand, revealPictureSize, computer, true), samples.filePath(named.revealFile));
    }

    const IconImages icon = drawIcon();
    ok &= writeIco(icon, pictures.filePath("tavrolo.ico"));
    ok &= save(icon.colour16At16, pictures.filePath("tavrolo-16.png"));
    ok &= save(icon.colour16At32, pictures.filePath("tavrolo-32.png"));
    return ok ? 0 : 1;
}
