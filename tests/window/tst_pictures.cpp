/*
 * Checks the picture files kept in the source tree at two levels. The first tests read raw header
 * fields and sample pixels of the button bitmaps, the icon and the desktop sizes. A further test
 * runs the drawing program into temporary folders and compares its output, name by name and
 * picture by picture, with the kept files. The last one tests that comparison itself, by feeding
 * it redraws altered in known ways. The tests share no state beyond the read-only picture folders,
 * so they can run in any order.
 */
#include "handdrawing.h"
#include "icondrawing.h"
#include "picturecomparison.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <array>

namespace {

constexpr QLatin1String picturesDir(TAVROLO_PICTURES_DIR);
constexpr QLatin1String samplesDir(TAVROLO_SAMPLES_DIR);

// Gives an empty array when the file can't be opened, so a missing file looks like an empty one
// and is noticed only by the checks the caller makes on the contents.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the comparison of the committed pictures with a redraw must tell apart.
enum class Redraw {
    Unchanged,
    EdgesRoundedTheOtherWay, // each translucent pixel off by one, as another machine's raster engine may give
    VertexMovedByAPixel,
    HandInAnotherColour,
    IconWithAnImageMissing,
};

// Reads a little-endian number at a byte offset, whatever the host's byte order or the address's
// alignment. The offset is not checked: offset + sizeof(T) must lie within the data.
template<typename T> T readLe(const QByteArray &data, qsizetype offset)
{
    return qFromLittleEndian<T>(data.constData() + offset);
}

} // namespace

// Lets Redraw be a column type in the test table. The macro has to stand at global scope, hence
// its place after the unnamed namespace.
Q_DECLARE_METATYPE(Redraw)

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void buttonPicture_data();
    void buttonPicture();
    void iconHasItsThreeImages();
    void desktopIconsComeInEverySize();
    void generatorRedrawsTheCommittedPictures();
    void comparisonSeesOnlyRealChanges_data();
    void comparisonSeesOnlyRealChanges();
};

void TestPictures::buttonPicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("fist") << "fist.bmp";
    QTest::newRow("scissors") << "scissors.bmp";
    QTest::newRow("paper") << "paper.bmp";
}

// 101 x 95, 24 bits, uncompressed: a pink hand outlined in black on yellow,
// its wrist running off the bottom edge.
void TestPictures::buttonPicture()
{
    QFETCH(QString, file);
    const QByteArray data = readAll(QDir(picturesDir).filePath(file));
    QVERIFY(data.startsWith("BM"));
    // Fixed places in a BMP header: width at byte 18, height at 22, bits per pixel at 28,
    // compression at 30, where 0 means none. The height is signed, and a positive one means the
    // rows are stored bottom first.
    QCOMPARE(readLe<qint32>(data, 18), 101);
    QCOMPARE(readLe<qint32>(data, 22), 95);
    QCOMPARE(readLe<quint16>(data, 28), 24);
    QCOMPARE(readLe<quint32>(data, 30), 0U);

    // Decoded by Qt, so the pixel checks below count y from the top: row 94 is the last of 95, and
    // column 100 the last of 101.
    const QImage image = QImage::fromData(data);
    const QRgb yellow = qRgb(255, 255, 0);
    const QRgb pink = qRgb(255, 128, 128);
    QCOMPARE(image.pixel(0, 0), yellow);
    QCOMPARE(image.pixel(100, 0), yellow);
    QCOMPARE(image.pixel(50, 94), pink); // the wrist
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            black += image.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
    }
    QVERIFY2(black > 100, "the hand has no black outline");
}

void TestPictures::iconHasItsThreeImages()
{
    const QByteArray data = readAll(QDir(picturesDir).filePath(QStringLiteral("tavrolo.ico")));
    QCOMPARE(readLe<quint16>(data, 2), 1); // an icon
    QCOMPARE(readLe<quint16>(data, 4), 3);
    struct Expected {
        int size;
        int colours;
        int bits;
    };
    const std::array<Expected, 3> images {{{32, 2, 1}, {32, 16, 4}, {16, 16, 4}}};
    // Entries are 16 bytes long, so the three start at 6, 22 and 38. Each holds width, height and
    // colour count in its first three bytes, the bit depth at +6 and the position of its image
    // data at +12.
    qsizetype entry = 6; // the directory's first entry, after the file's header
    for (const Expected &expected : images) {
        QCOMPARE(int(quint8(data.at(entry))), expected.size);
        QCOMPARE(int(quint8(data.at(entry + 1))), expected.size);
        QCOMPARE(int(quint8(data.at(entry + 2))), expected.colours);
        QCOMPARE(int(readLe<quint16>(data, entry + 6)), expected.bits);
        const auto offset = readLe<quint32>(data, entry + 12);
        // The depth is stored twice, in the directory and in the image, and both must agree: 2
        // colours take 1 bit, 16 take 4.
        QCOMPARE(int(readLe<quint16>(data, offset + 14)), expected.bits); // the image's own header
        entry += 16;
    }
}

// Every size a desktop's icon theme asks for, each drawn at its own size.
void TestPictures::desktopIconsComeInEverySize()
{
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(QDir(picturesDir).filePath(QStringLiteral("tavrolo-%1.png").arg(size)));
        // A file that is missing or can't be decoded gives a null image of size 0 x 0, so it fails
        // here before any pixel is read.
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0); // a transparent ground
    }
    QFile svg(QDir(picturesDir).filePath(QStringLiteral("tavrolo.svg")));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("viewBox=\"0 0 32 32\""));
}

// The committed pictures are what the generator draws, so a redraw starts
// from them: the same files, each showing the same within the raster engine's rounding.
void TestPictures::generatorRedrawsTheCommittedPictures()
{
    QTemporaryDir pictures;
    QTemporaryDir samples;
    QProcess generator;
    generator.start(QStringLiteral(TAVROLO_DRAWPICTURES), {pictures.path(), samples.path()});
    // False if the program can't start or is still running after Qt's default 30 seconds. A run
    // that ends with an error still counts as finished, so the exit code is checked separately.
    QVERIFY(generator.waitForFinished());
    QCOMPARE(generator.exitCode(), 0);

    for (const auto &[drawn, committed] : {std::pair {&pictures, picturesDir}, std::pair {&samples, samplesDir}}) {
        const QStringList files = QDir(drawn->path()).entryList(QDir::Files);
        // Both lists come in QDir's default name order, so comparing them catches a file missing
        // on either side as well as a renamed one.
        QCOMPARE(files, QDir(committed).entryList(QDir::Files));
        for (const QString &file : files) {
            const QString difference
                = tavrolo::test::pictureDifference(drawn->filePath(file), QDir(committed).filePath(file));
            QVERIFY2(difference.isEmpty(), qPrintable(file + " differs from what the generator draws: " + difference));
        }
    }
}

void TestPictures::comparisonSeesOnlyRealChanges_data()
{
    QTest::addColumn<Redraw>("redraw");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<bool>("same");
    // clang-format off
    QTest::newRow("unchanged")                   << Redraw::Unchanged               << "tavrolo-128.png" << true;
    QTest::newRow("edges rounded the other way") << Redraw::EdgesRoundedTheOtherWay << "tavrolo-128.png" << true;
    QTest::newRow("a vertex moved by a pixel")   << Redraw::VertexMovedByAPixel     << "tavrolo-128.png" << false;
    QTest::newRow("the hand in another colour")  << Redraw::HandInAnotherColour     << "fist.bmp"        << false;
    QTest::newRow("an icon image missing")       << Redraw::IconWithAnImageMissing  << "tavrolo.ico"     << false;
    // clang-format on
}

// A redraw that only rounds otherwise passes; one that changes the drawing fails.
void TestPictures::comparisonSeesOnlyRealChanges()
{
    QFETCH(Redraw, redraw);
    QFETCH(QString, committed);
    QFETCH(bool, same);
    const QString committedPath = QDir(picturesDir).filePath(committed);
    QTemporaryDir folder;
    // The committed name is kept because QImage::save picks the format from the suffix.
    const QString redrawn = folder.filePath(committed);

    QImage image(committedPath);
    switch (redraw) {
    case Redraw::Unchanged: break;
    case Redraw::EdgesRoundedTheOtherWay: {
        // In this format setPixel takes a colour rather than a palette index, and stores it
        // without multiplying by alpha, so a step of one survives even in nearly transparent
        // pixels.
        image = image.convertToFormat(QImage::Format_ARGB32);
        int changed = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0 || qAlpha(pixel) == 255)
                    continue;
                // Steps towards the middle, so a channel can't leave 0 to 255: 0 becomes 1, 127
                // becomes 128, 128 becomes 127 and 255 becomes 254. Alpha stays as it was.
                const auto nudge = [](int channel) { return channel < 128 ? channel + 1 : channel - 1; };
                image.setPixel(
                    x, y, qRgba(nudge(qRed(pixel)), nudge(qGreen(pixel)), nudge(qBlue(pixel)), qAlpha(pixel)));
                ++changed;
            }
        }
        // Without enough translucent pixels this row would merely repeat the unchanged one and
        // prove nothing about rounding.
        QVERIFY(changed > 100);
        break;
    }
    case Redraw::VertexMovedByAPixel: {
        IconShape shape = iconShape();
        // The shape is laid out on a grid 32 units wide, so at 128 pixels one pixel is 32.0 / 128
        // = 0.25 units. The division must be in floating point; in whole numbers it would give 0
        // and move nothing.
        shape.frame[2] += QPointF(32.0 / image.width(), 0); // one pixel at this size
        image = drawSmoothIcon(image.width(), shape);
        break;
    }
    case Redraw::HandInAnotherColour: {
        HandColours colours = playerHandColours();
        // Only green differs from the pink that buttonPicture expects, 160 instead of 128, while
        // the outline and the shape stay the same.
        colours.fill = QColor(255, 160, 128);
        image = drawHand(tavrolo::Hand::Fist, buttonPictureSize, colours);
        break;
    }
    case Redraw::IconWithAnImageMissing: break; // Qt's own ICO writer keeps the first image only
    }
    QVERIFY(image.save(redrawn));

    const QString difference = tavrolo::test::pictureDifference(redrawn, committedPath);
    // An empty difference means the pictures match, so this fails both when a real change goes
    // unseen and when mere rounding is reported.
    QVERIFY2(
        difference.isEmpty() == same, qPrintable(difference.isEmpty() ? QStringLiteral("no difference") : difference));
}

// Starts only a core application, so no display is needed. QImage works that way, but a QPixmap or
// a widget added here would need another main.
QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
