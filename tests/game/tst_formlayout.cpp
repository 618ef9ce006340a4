#include "formlayout.h"

#include <QTest>

#include <string>

namespace layout = tavrolo::formlayout;
using tavrolo::ChoiceButton;

Q_DECLARE_METATYPE(layout::Place)

// Form1's places and sizes as the game's layout gives them, at 96 dots per
// inch: checked against the numbers here alone. Every front end's test
// checks that its window puts each control at the layout's place.
class TestFormLayout : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasItsPlace_data();
    void everyControlHasItsPlace();
    void theWindowAndThePicturesHaveTheirSizes();
};

void TestFormLayout::everyControlHasItsPlace_data()
{
    QTest::addColumn<layout::Place>("place");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // clang-format off
    QTest::newRow("pb1")     << layout::pb1                          <<  24 << 176 << 361 <<   9;
    QTest::newRow("Option1") << layout::option(ChoiceButton::Option1) <<  40 << 200 << 105 <<  97;
    QTest::newRow("Option2") << layout::option(ChoiceButton::Option2) << 152 << 200 << 105 <<  97;
    QTest::newRow("Option3") << layout::option(ChoiceButton::Option3) << 264 << 200 << 105 <<  97;
    QTest::newRow("Image1")  << layout::image1                       << 136 <<  32 << 133 << 119;
    QTest::newRow("Label1")  << layout::label1                       <<  32 <<  32 <<  41 <<  49;
    // clang-format on
}

void TestFormLayout::everyControlHasItsPlace()
{
    QFETCH(layout::Place, place);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QCOMPARE(place.left, left);
    QCOMPARE(place.top, top);
    QCOMPARE(place.width, width);
    QCOMPARE(place.height, height);
}

void TestFormLayout::theWindowAndThePicturesHaveTheirSizes()
{
    QCOMPARE(layout::client.width, 413);
    QCOMPARE(layout::client.height, 330);
    QCOMPARE(layout::buttonPicture.width, 101);
    QCOMPARE(layout::buttonPicture.height, 95);
    QCOMPARE(layout::formTitle, "Form1");
    // Image1's inside, which its pictures are read at: its border off each side, at each scale.
    QCOMPARE(layout::image1Pixels(1.0), (tavrolo::PixelSize {131, 117}));
    QCOMPARE(layout::image1Pixels(2.0), (tavrolo::PixelSize {262, 234}));
    QCOMPARE(layout::image1Pixels(1.25), (tavrolo::PixelSize {164, 146}));
}

QTEST_APPLESS_MAIN(TestFormLayout)
#include "tst_formlayout.moc"
