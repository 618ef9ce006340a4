/*
 * Checks, for a range of screen dpi values, which set of button pictures is chosen and what size
 * the buttons show it at. Each row pairs a dpi with both answers, and the test runs once per row.
 */
#include "screenscales.h"

#include <QTest>

namespace scales = tavrolo::screenscales;

class TestScreenScales : public QObject {
    Q_OBJECT

private slots:
    void scaleOfTheButtonPictures_data();
    void scaleOfTheButtonPictures();
};

void TestScreenScales::scaleOfTheButtonPictures_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("percent"); // the set of pictures shown
    QTest::addColumn<QSize>("picture"); // the size the buttons show it at

    // clang-format off
    QTest::newRow("100 %: the committed bitmaps") << 96  << 100 << QSize(101, 95);
    // 97 dpi is about 101.04 %, already past the 100 set, so the next larger set is expected.
    QTest::newRow("a little above 100 %")        << 97  << 125 << QSize(102, 96);
    QTest::newRow("125 %")                       << 120 << 125 << QSize(126, 119);
    // Halves round up: 101 * 144 / 96 is 151.5 and 95 * 144 / 96 is 142.5.
    QTest::newRow("150 %")                       << 144 << 150 << QSize(152, 143);
    QTest::newRow("between 150 and 175 %")       << 150 << 175 << QSize(158, 148);
    QTest::newRow("175 %")                       << 168 << 175 << QSize(177, 166);
    QTest::newRow("200 %")                       << 192 << 200 << QSize(202, 190);
    QTest::newRow("250 %")                       << 240 << 250 << QSize(253, 238);
    QTest::newRow("300 %")                       << 288 << 300 << QSize(303, 285);
    // The sets end at 300, but the size still follows the dpi: four times 101 by 95.
    QTest::newRow("past the largest: 400 %")     << 384 << 300 << QSize(404, 380);
    QTest::newRow("below 100 %")                 << 72  << 100 << QSize(76, 71);
    // clang-format on
}

void TestScreenScales::scaleOfTheButtonPictures()
{
    QFETCH(int, dpi);
    QFETCH(int, percent);
    QFETCH(QSize, picture);
    QCOMPARE(scales::buttonPictureScaleFor(dpi), percent);
    const auto size = scales::buttonPictureAtDpi(dpi);
    QCOMPARE(QSize(size.width, size.height), picture);
}

QTEST_APPLESS_MAIN(TestScreenScales)
#include "tst_screenscales.moc"
