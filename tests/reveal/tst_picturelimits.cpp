/*
 * Pins three limits on a picture at their exact edges: the time decoding may take, the bytes its
 * file may have and the pixels it may hold. Qt Test runs a function ending in _data first, then
 * its namesake once for each row, which fetches the columns by name. No row opens a file or
 * decodes a picture; the checks are called with bare numbers.
 */
#include "picturelimits.h"

#include <QTest>

#include <optional>

namespace reveal = tavrolo::reveal;
using reveal::Status;

Q_DECLARE_METATYPE(std::optional<reveal::Status>)

class TestPictureLimits : public QObject {
    Q_OBJECT

private slots:
    void theDeadlineIsHalfASecond();
    void aFileIsJudgedByItsSize_data();
    void aFileIsJudgedByItsSize();
    void aPictureMayTakeSixteenMebibytes_data();
    void aPictureMayTakeSixteenMebibytes();
};

// The half second the player's documents promise; every other test of it
// derives its bounds from the constant, so this is where a change shows.
void TestPictureLimits::theDeadlineIsHalfASecond()
{
    QCOMPARE(reveal::deadlineMilliseconds, 500);
    QCOMPARE(reveal::pastTheDeadline(reveal::deadlineMilliseconds), "decoding it took longer than 500 ms");
}

void TestPictureLimits::aFileIsJudgedByItsSize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<std::optional<Status>>("refusal");
    // This is 8,388,608 bytes. The limit itself is accepted, and 8,388,609 is the first size
    // refused as TooLarge.
    constexpr qint64 mebibytes8 = 8LL * 1024 * 1024;
    QTest::newRow("empty: no picture") << qint64 {0} << std::optional(Status::NotAPicture);
    QTest::newRow("one byte: for its reader to judge") << qint64 {1} << std::optional<Status>();
    QTest::newRow("8 MiB, the most that is read") << mebibytes8 << std::optional<Status>();
    QTest::newRow("one byte over 8 MiB") << mebibytes8 + 1 << std::optional(Status::TooLarge);
}

void TestPictureLimits::aFileIsJudgedByItsSize()
{
    QFETCH(qint64, bytes);
    QFETCH(std::optional<Status>, refusal);
    QCOMPARE(reveal::refusalOfSize(bytes), refusal);
    // An empty optional never equals a status, so the dereference below runs only in rows that
    // expect a refusal.
    if (refusal == Status::TooLarge)
        QCOMPARE(reveal::reason(*refusal), "it is larger than 8 MiB");
}

void TestPictureLimits::aPictureMayTakeSixteenMebibytes_data()
{
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<bool>("tooMany");
    // At four bytes a pixel.
    QTest::newRow("2048 x 2048: 16 MiB") << qint64 {2048} << qint64 {2048} << false;
    // 2048 x 2049 x 4 is 16,785,408 bytes, 8,192 more than the 16,777,216 allowed.
    QTest::newRow("2048 x 2049") << qint64 {2048} << qint64 {2049} << true;
    QTest::newRow("one row of 4 Mi pixels") << qint64 {4LL * 1024 * 1024} << qint64 {1} << false;
    QTest::newRow("one row of 4 Mi pixels and one") << qint64 {4LL * 1024 * 1024 + 1} << qint64 {1} << true;
    QTest::newRow("one column of 4 Mi pixels and one") << qint64 {1} << qint64 {4LL * 1024 * 1024 + 1} << true;
    // The product of these sides does not fit in a signed 64-bit integer, so the answer must not
    // depend on simply multiplying them.
    QTest::newRow("the most a header can claim") << qint64 {0xffffffff} << qint64 {0xffffffff} << true;
    // A side of zero needs no memory and passes this limit.
    QTest::newRow("no rows") << qint64 {2048} << qint64 {0} << false;
    QTest::newRow("no columns") << qint64 {0} << qint64 {2048} << false;
}

void TestPictureLimits::aPictureMayTakeSixteenMebibytes()
{
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(bool, tooMany);
    QCOMPARE(reveal::tooManyPixels(width, height), tooMany);
}

QTEST_APPLESS_MAIN(TestPictureLimits)
#include "tst_picturelimits.moc"
