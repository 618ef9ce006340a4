/*
 * Checks the conversion between UTF-16 and UTF-8 in both directions. One table holds names that
 * must survive the round trip unit for unit, even where they are not well-formed UTF-16; the other
 * holds bytes that must decode to replacement characters. Each _data slot fills the rows that the
 * slot of the same name then takes one at a time.
 */
#include "utf16text.h"

#include <QTest>

using tavrolo::utf16FromUtf8;
using tavrolo::utf8FromUtf16;

class TestUtf16Text : public QObject {
    Q_OBJECT

private slots:
    void namesKeepEveryUnit_data();
    void namesKeepEveryUnit();
    void badBytesAreReplaced_data();
    void badBytesAreReplaced();
};

void TestUtf16Text::namesKeepEveryUnit_data()
{
    QTest::addColumn<QString>("name"); // UTF-16, as Windows gives it
    QTest::addColumn<QByteArray>("utf8");

    // clang-format off
    QTest::newRow("plain")                  << QStringLiteral("C:\\Giochi")          << QByteArray("C:\\Giochi");
    QTest::newRow("accented")               << QStringLiteral(u"perch\u00e9")        << QByteArray("perch\xc3\xa9");
    QTest::newRow("Chinese")                << QStringLiteral(u"\u6e38\u620f")       << QByteArray("\xe6\xb8\xb8\xe6\x88\x8f");
    QTest::newRow("a pair: outside the BMP") << QStringLiteral(u"a\U0001F3B2")       << QByteArray("a\xf0\x9f\x8e\xb2");
    // With no low surrogate after it, 0xD83C gets a three-byte sequence of its own, ED A0 BC,
    // which strict UTF-8 does not allow. The literal is split because the hex escape would
    // otherwise take the b as one more digit.
    QTest::newRow("a lone high surrogate")  << QString(QChar(0xD83C)) + u'b'        << QByteArray("\xed\xa0\xbc" "b");
    QTest::newRow("a lone low surrogate")   << u'a' + QString(QChar(0xDFB2))        << QByteArray("a\xed\xbe\xb2");
    QTest::newRow("high at the end")        << u'a' + QString(QChar(0xD83C))        << QByteArray("a\xed\xa0\xbc");
    // Only the second high joins the low, as U+1F3B2 in four bytes; the first stays alone in
    // three.
    QTest::newRow("two highs, then a low")  << QString(QChar(0xD83C)) + QChar(0xD83C) + QChar(0xDFB2)
                                            << QByteArray("\xed\xa0\xbc\xf0\x9f\x8e\xb2");
    // clang-format on
}

void TestUtf16Text::namesKeepEveryUnit()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, utf8);
    // The length is counted in UTF-16 units, so a surrogate pair counts as two.
    const std::u16string text(
        reinterpret_cast<const char16_t *>(name.utf16()), // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
        std::size_t(name.size()));
    QCOMPARE(QByteArray::fromStdString(utf8FromUtf16(text)), utf8);
    // And back, unit for unit: the picture helper opens the file the game named.
    QCOMPARE(utf16FromUtf8(utf8.toStdString()), text);
}

void TestUtf16Text::badBytesAreReplaced_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("a byte that starts nothing") << QByteArray("a\x80" "b")     << QStringLiteral(u"a\ufffdb");
    // Each byte of the broken sequence gives its own U+FFFD, so E6 B8 becomes two, not one.
    QTest::newRow("a sequence cut short")       << QByteArray("a\xe6\xb8")     << QStringLiteral(u"a\ufffd\ufffd");
    // C0 AF would spell a slash in two bytes where one is enough, so neither byte is accepted.
    QTest::newRow("longer than needed")         << QByteArray("\xc0\xaf")      << QStringLiteral(u"\ufffd\ufffd");
    QTest::newRow("past U+10FFFF")              << QByteArray("\xf4\x90\x80\x80") << QStringLiteral(u"\ufffd\ufffd\ufffd\ufffd");
    // clang-format on
}

void TestUtf16Text::badBytesAreReplaced()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, text);
    const std::u16string decoded = utf16FromUtf8(utf8.toStdString());
    QCOMPARE(QString::fromUtf16(decoded.data(), qsizetype(decoded.size())), text);
}

QTEST_APPLESS_MAIN(TestUtf16Text)
#include "tst_utf16text.moc"
