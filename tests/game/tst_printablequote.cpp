/*
 * Checks how a file name is quoted for printing: the result is wrapped in double quotes, readable
 * UTF-8 passes through unchanged, and whatever could break the line, end the quotes or mislead the
 * eye comes out as an escape. Each row gives the raw bytes of a name and the exact bytes expected,
 * and the test compares the two once per row.
 */
#include "printablequote.h"

#include <QTest>

using tavrolo::printableQuote;

class TestPrintableQuote : public QObject {
    Q_OBJECT

private slots:
    void namesStayOnOneLineAndInTheirQuotes_data();
    void namesStayOnOneLineAndInTheirQuotes();
};

void TestPrintableQuote::namesStayOnOneLineAndInTheirQuotes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("printed");

    // clang-format off
    QTest::newRow("plain")                 << QByteArray("/home/ada/giochi")     << QByteArray("\"/home/ada/giochi\"");
    QTest::newRow("accented UTF-8 kept")   << QByteArray("/tmp/perch\xc3\xa9")   << QByteArray("\"/tmp/perch\xc3\xa9\"");
    QTest::newRow("four-byte UTF-8 kept")  << QByteArray("a\xf0\x9f\x8e\xb2")    << QByteArray("\"a\xf0\x9f\x8e\xb2\"");
    // The raw string expects a backslash and an n, two characters, where the name had a real line
    // feed. Of the control characters here, only the line feed gets a letter; the others are
    // written as \x and two lowercase hex digits.
    QTest::newRow("a forged second line")  << QByteArray("x\nTavrolo: ok")       << QByteArray(R"("x\nTavrolo: ok")");
    QTest::newRow("carriage return")       << QByteArray("x\rTavrolo")           << QByteArray(R"("x\x0dTavrolo")");
    QTest::newRow("terminal escape")       << QByteArray("\x1b[2Jx")             << QByteArray(R"("\x1b[2Jx")");
    QTest::newRow("delete")                << QByteArray("a\x7f")                << QByteArray(R"("a\x7f")");
    // Well-formed UTF-8 for U+009B, yet both of its bytes are escaped, not just the second. The
    // literal is split so that the 2 is not read as part of the hex escape.
    QTest::newRow("C1 control in UTF-8")   << QByteArray("a\xc2\x9b" "2J")       << QByteArray(R"("a\xc2\x9b2J")");
    QTest::newRow("not UTF-8")             << QByteArray("a\xff" "b")            << QByteArray(R"("a\xffb")");
    QTest::newRow("cut short")             << QByteArray("a\xc3")                << QByteArray(R"("a\xc3")");
    QTest::newRow("overlong slash")        << QByteArray("\xc0\xaf")             << QByteArray(R"("\xc0\xaf")");
    // These bytes would decode to U+D800. They count as malformed here, although utf8FromUtf16
    // writes lone surrogates in this very form.
    QTest::newRow("surrogate")             << QByteArray("\xed\xa0\x80")         << QByteArray(R"("\xed\xa0\x80")");
    // The backslash is doubled so that a name holding a literal backslash and n cannot be mistaken
    // for one holding a line feed.
    QTest::newRow("quotes and backslash")  << QByteArray("a\" b\\")              << QByteArray(R"("a\" b\\")");
    // Invisible format and bidirectional controls: escaped, so that a name cannot hide or reverse the warning.
    // NOLINTBEGIN(misc-misleading-bidirectional): these names are the point of the test
    QTest::newRow("right-to-left override") << QByteArray("gpj.\xe2\x80\xae" "exe")<< QByteArray(R"("gpj.\xe2\x80\xaeexe")");
    QTest::newRow("zero-width space")       << QByteArray("a\xe2\x80\x8b" "b")     << QByteArray(R"("a\xe2\x80\x8bb")");
    QTest::newRow("right-to-left mark")     << QByteArray("a\xe2\x80\x8f")         << QByteArray(R"("a\xe2\x80\x8f")");
    QTest::newRow("left-to-right embedding") << QByteArray("\xe2\x80\xaa" "a")     << QByteArray(R"("\xe2\x80\xaaa")");
    QTest::newRow("word joiner")            << QByteArray("a\xe2\x81\xa0")         << QByteArray(R"("a\xe2\x81\xa0")");
    QTest::newRow("first strong isolate")   << QByteArray("\xe2\x81\xa8" "a")      << QByteArray(R"("\xe2\x81\xa8a")");
    QTest::newRow("pop directional isolate") << QByteArray("a\xe2\x81\xa9")        << QByteArray(R"("a\xe2\x81\xa9")");
    QTest::newRow("byte order mark")        << QByteArray("\xef\xbb\xbf" "a")      << QByteArray(R"("\xef\xbb\xbfa")");
    // U+2010 comes right after U+200F, the right-to-left mark above, so this row pins the upper
    // end of that escaped range.
    QTest::newRow("just past the marks kept") << QByteArray("a\xe2\x80\x90")       << QByteArray("\"a\xe2\x80\x90\"");
    // NOLINTEND(misc-misleading-bidirectional)
    QTest::newRow("Arabic letters kept")    << QByteArray("\xd8\xa8")               << QByteArray("\"\xd8\xa8\"");
    // clang-format on
}

void TestPrintableQuote::namesStayOnOneLineAndInTheirQuotes()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, printed);
    // Going through std::string keeps the length, so bytes that are not valid UTF-8 reach the
    // function as they are.
    QCOMPARE(QByteArray::fromStdString(printableQuote(name.toStdString())), printed);
}

QTEST_APPLESS_MAIN(TestPrintableQuote)
#include "tst_printablequote.moc"
