#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <array>

namespace {

constexpr QLatin1String picturesDir(TAVROLO_PICTURES_DIR);
constexpr QLatin1String samplesDir(TAVROLO_SAMPLES_DIR);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template<typename T> T readLe(const QByteArray &data, qsizetype offset)
{
    return qFromLittleEndian<T>(data.constData() + offset);
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void buttonPicture_data();
    void buttonPicture();
    void iconHasItsThreeImages();
    void desktopIconsComeInEverySize();
    void generatorRedrawsTheCommittedPictures();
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
    QCOMPARE(readLe<qint32>(data, 18), 101);
    QCOMPARE(readLe<qint32>(data, 22), 95);
    QCOMPARE(readLe<quint16>(data, 28), 24);
    QCOMPARE(readLe<quint32>(data, 30), 0U);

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
    qsizetype entry = 6; // the directory's first entry, after the file's header
    for (const Expected &expected : images) {
        QCOMPARE(int(quint8(data.at(entry))), expected.size);
        QCOMPARE(int(quint8(data.at(entry + 1))), expected.size);
        QCOMPARE(int(quint8(data.at(entry + 2))), expected.colours);
        QCOMPARE(int(readLe<quint16>(data, entry + 6)), expected.bits);
        const auto offset = readLe<quint32>(data, entry + 12);
        QCOMPARE(int(readLe<quint16>(data, offset + 14)), expected.bits); // the image's own header
        entry += 16;
    }
}

// Every size a desktop's icon theme asks for, each drawn at its own size.
void TestPictures::desktopIconsComeInEverySize()
{
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(QDir(picturesDir).filePath(QStringLiteral("tavrolo-%1.png").arg(size)));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0); // a transparent ground
    }
    QFile svg(QDir(picturesDir).filePath(QStringLiteral("tavrolo.svg")));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("viewBox=\"0 0 32 32\""));
}

// The committed pictures are what the generator draws, so a redraw starts from them.
void TestPictures::generatorRedrawsTheCommittedPictures()
{
    QTemporaryDir pictures;
    QTemporaryDir samples;
    QProcess generator;
    generator.start(QStringLiteral(TAVROLO_DRAWPICTURES), {pictures.path(), samples.path()});
    QVERIFY(generator.waitForFinished());
    QCOMPARE(generator.exitCode(), 0);

    for (const auto &[drawn, committed] : {std::pair {&pictures, picturesDir}, std::pair {&samples, samplesDir}}) {
        const QStringList files = QDir(drawn->path()).entryList(QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            QVERIFY2(readAll(drawn->filePath(file)) == readAll(QDir(committed).filePath(file)),
                qPrintable(file + " differs from what the generator draws"));
        }
    }
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
