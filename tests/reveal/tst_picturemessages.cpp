/*
 * Checks the messages about a picture in both directions: a request carries a box and a file name,
 * an answer carries a header and then raw pixels. Good messages are encoded, decoded again and
 * must come back unchanged. Bad ones must decode to nothing, which is an empty optional for a
 * request and a null image for an answer. Several bad cases sit one step past a limit that a good
 * case just reaches, such as a name of 4097 bytes against one of 4096.
 */
#include "picturemessages.h"

#include <QTest>

using namespace tavrolo::reveal;

class TestPictureMessages : public QObject {
    Q_OBJECT

private slots:
    void requestsComeThroughWhole_data();
    void requestsComeThroughWhole();
    void badRequestsAreRefused_data();
    void badRequestsAreRefused();
    void answersComeThroughWhole();
    void badAnswersAreRefused_data();
    void badAnswersAreRefused();
};

void TestPictureMessages::requestsComeThroughWhole_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QByteArray>("fileName");

    // clang-format off
    QTest::newRow("the picture box")      << QSize(131, 117)   << QByteArray("pugno.bmp");
    QTest::newRow("the largest box")      << QSize(4096, 4096) << QByteArray("carta.bmp");
    // A name is raw bytes: 0xff can't occur in UTF-8, so a codec that passed the name through text
    // would lose it.
    QTest::newRow("bytes that are not UTF-8") << QSize(1, 1)   << QByteArray("a\xff\n");
    QTest::newRow("the longest name")     << QSize(131, 117)   << QByteArray(4096, 'a');
    // clang-format on
}

void TestPictureMessages::requestsComeThroughWhole()
{
    QFETCH(QSize, box);
    QFETCH(QByteArray, fileName);
    const std::optional<Request> request = decodeRequest(encodeRequest({box, fileName}));
    // QVERIFY leaves the test when there is no request, so the lines below never read an empty
    // optional.
    QVERIFY(request);
    QCOMPARE(request->box, box);
    QCOMPARE(request->fileName, fileName);
}

void TestPictureMessages::badRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // clang-format off
    QTest::newRow("nothing")              << QByteArray();
    // The length is given because the literal holds NULs. The first four bytes are the width, 0x83
    // or 131; only two bytes of the height follow.
    QTest::newRow("cut within the box")   << QByteArray("\0\0\0\x83\0\0", 6);
    QTest::newRow("no file name")         << encodeRequest({QSize(131, 117), {}});
    // Without the length 3 the array would end at the NUL and hold the good name "a".
    QTest::newRow("a NUL in the name")    << encodeRequest({QSize(131, 117), QByteArray("a\0b", 3)});
    QTest::newRow("an empty box")         << encodeRequest({QSize(0, 117), "pugno.bmp"});
    QTest::newRow("a box too wide")       << encodeRequest({QSize(4097, 117), "pugno.bmp"});
    QTest::newRow("a box too tall")       << encodeRequest({QSize(131, 4097), "pugno.bmp"});
    QTest::newRow("a name too long, not cut short") << encodeRequest({QSize(131, 117), QByteArray(4097, 'a')});
    // clang-format on
}

void TestPictureMessages::badRequestsAreRefused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!decodeRequest(bytes));
}

void TestPictureMessages::answersComeThroughWhole()
{
    QImage picture(131, 117, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 30, 40));
    // One pixel differs from the fill, so pixels read back from the wrong place would show.
    picture.setPixelColor(3, 5, Qt::blue);
    const QByteArray answer = answerHeader(picture)
        + QByteArray(
            reinterpret_cast<const char *>(picture.constBits()), // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
            picture.sizeInBytes());
    // The picture fills its box, so its answer is the largest one: the header and 131 * 117 * 4 =
    // 61308 bytes, as rows of 32-bit pixels have no padding.
    QCOMPARE(answer.size(), largestAnswerBytes(QSize(131, 117)));
    QCOMPARE(decodeAnswer(answer, QSize(131, 117)), picture);
    // The box is an upper bound, not the size expected: a smaller picture passes and keeps its own
    // size.
    QCOMPARE(decodeAnswer(answer, QSize(200, 200)), picture);
}

void TestPictureMessages::badAnswersAreRefused_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QSize>("box");

    // Its pixels stay unset; those sent come from the array below, 2 * 2 * 4 = 16 bytes. Four
    // bytes fewer or more is therefore exactly one pixel.
    const QImage small(2, 2, QImage::Format_ARGB32_Premultiplied);
    const QByteArray pixels(int(small.sizeInBytes()), '\x7f');
    // clang-format off
    QTest::newRow("nothing")                << QByteArray()                             << QSize(131, 117);
    QTest::newRow("a header alone")         << answerHeader(small)                      << QSize(131, 117);
    QTest::newRow("a pixel short")          << answerHeader(small) + pixels.chopped(4)  << QSize(131, 117);
    QTest::newRow("a pixel over")           << answerHeader(small) + pixels + "abcd"    << QSize(131, 117);
    // The answer is whole, so only the box can make it bad: two pixels wide against one.
    QTest::newRow("wider than the box")     << answerHeader(small) + pixels             << QSize(1, 2);
    QTest::newRow("taller than the box")    << answerHeader(small) + pixels             << QSize(2, 1);
    // clang-format on
}

void TestPictureMessages::badAnswersAreRefused()
{
    QFETCH(QByteArray, answer);
    QFETCH(QSize, box);
    QVERIFY(decodeAnswer(answer, box).isNull());
}

QTEST_GUILESS_MAIN(TestPictureMessages)
#include "tst_picturemessages.moc"
