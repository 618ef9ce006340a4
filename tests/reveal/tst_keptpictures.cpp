#include "keptpictures.h"

#include <QTest>

#include <string>

using tavrolo::reveal::FileStamp;
using tavrolo::reveal::fineGrainNs;
using tavrolo::reveal::KeptPictures;
using tavrolo::reveal::wholeSecondsGrainNs;

Q_DECLARE_METATYPE(tavrolo::reveal::FileStamp)

namespace {

constexpr std::int64_t second = 1'000'000'000;
constexpr std::int64_t millisecond = 1'000'000;
// When the file was read; the file itself was last written an hour before, on
// a file system with times finer than a second.
constexpr std::int64_t readAt = 1'800'000'000 * second + 123 * millisecond;
const FileStamp written {.device = 2049,
    .inode = 1234,
    .size = 45574,
    .modifiedNs = readAt - 3600 * second,
    .changedNs = readAt - 3600 * second};

// The file, last written `before` its read, with times of that grain.
FileStamp writtenBefore(std::int64_t before, std::int64_t grain)
{
    FileStamp stamp = written;
    stamp.modifiedNs = (readAt - before) / grain * grain;
    stamp.changedNs = stamp.modifiedNs;
    return stamp;
}

} // namespace

class TestKeptPictures : public QObject {
    Q_OBJECT

private slots:
    void keptWhileTheStampStays_data();
    void keptWhileTheStampStays();
    void aNewDecodeReplacesTheKeptOne();
};

void TestKeptPictures::keptWhileTheStampStays_data()
{
    QTest::addColumn<FileStamp>("keptAs"); // the file's stamp when it was read, at readAt
    QTest::addColumn<FileStamp>("nowAs"); // its stamp at the next reveal
    QTest::addColumn<bool>("found");

    FileStamp otherFile = written;
    otherFile.inode = 5678;
    FileStamp otherDevice = written;
    otherDevice.device = 2050;
    FileStamp longer = written;
    longer.size += 1;
    FileStamp rewritten = written;
    rewritten.modifiedNs += 1;
    rewritten.changedNs += 1;
    FileStamp linkedOrRenamed = written;
    linkedOrRenamed.changedNs += 1;
    FileStamp changedJustBefore = written;
    changedJustBefore.changedNs = readAt - millisecond;
    FileStamp fromTheFuture = written;
    fromTheFuture.modifiedNs = readAt + 3600 * second;
    // Written within the grain before it was read: a write just after the read
    // may have left the same times.
    const FileStamp fineJustBefore = writtenBefore(fineGrainNs - millisecond, 1);
    const FileStamp fineBeforeTheGrain = writtenBefore(fineGrainNs + millisecond, 1);
    const FileStamp fineAtTheGrain = writtenBefore(fineGrainNs, 1);
    const FileStamp wholeSecondsJustBefore = writtenBefore(second, second);
    // Fine times, one of which fell on a whole second.
    FileStamp fineOnASecond = wholeSecondsJustBefore;
    fineOnASecond.changedNs += 1;
    const FileStamp wholeSecondsBeforeTheGrain = writtenBefore(wholeSecondsGrainNs + second, second);
    // A file a server gives, known by its validators: an entity tag, a time in whole seconds.
    const FileStamp served {.modifiedNs = readAt / second * second - 3600 * second,
        .changedNs = readAt / second * second - 3600 * second,
        .tag = "\"5bb-61e1a3c0\""};
    FileStamp servedAnew = served;
    servedAnew.tag = "\"5bc-61e1a3c0\"";
    const FileStamp taggedOnly {.tag = served.tag};
    const FileStamp timedOnly {.modifiedNs = served.modifiedNs, .changedNs = served.changedNs};
    const FileStamp servedWithNoValidator {};

    // clang-format off
    QTest::newRow("unchanged")                          << written               << written               << true;
    QTest::newRow("another file by that name")          << written               << otherFile             << false;
    QTest::newRow("the same inode on another device")   << written               << otherDevice           << false;
    QTest::newRow("another size")                       << written               << longer                << false;
    QTest::newRow("written again")                      << written               << rewritten             << false;
    QTest::newRow("its inode changed")                  << written               << linkedOrRenamed       << false;
    QTest::newRow("fine times, written within the grain") << fineJustBefore   << fineJustBefore        << false;
    QTest::newRow("fine times, written before the grain") << fineBeforeTheGrain << fineBeforeTheGrain  << true;
    QTest::newRow("fine times, written the grain before") << fineAtTheGrain   << fineAtTheGrain        << false;
    QTest::newRow("whole seconds, written a second before") << wholeSecondsJustBefore << wholeSecondsJustBefore << false;
    QTest::newRow("fine times, one on a second, a second before") << fineOnASecond << fineOnASecond     << true;
    QTest::newRow("whole seconds, written before the grain") << wholeSecondsBeforeTheGrain << wholeSecondsBeforeTheGrain << true;
    QTest::newRow("inode changed within the grain")     << changedJustBefore     << changedJustBefore     << false;
    QTest::newRow("times ahead of the clock")           << fromTheFuture         << fromTheFuture         << false;
    QTest::newRow("served, unchanged")                  << served                << served                << true;
    QTest::newRow("served with another entity tag")     << served                << servedAnew            << false;
    QTest::newRow("served with an entity tag alone")    << taggedOnly            << taggedOnly            << true;
    QTest::newRow("served with a time alone")           << timedOnly             << timedOnly             << true;
    QTest::newRow("served with no validator")           << servedWithNoValidator << servedWithNoValidator << false;
    // clang-format on
}

void TestKeptPictures::keptWhileTheStampStays()
{
    QFETCH(FileStamp, keptAs);
    QFETCH(FileStamp, nowAs);
    QFETCH(bool, found);

    KeptPictures<std::string> kept;
    kept.keep("pugno.bmp", keptAs, readAt, "the fist");
    const std::string *picture = kept.find("pugno.bmp", nowAs);
    QCOMPARE(picture != nullptr, found);
    if (picture != nullptr)
        QCOMPARE(*picture, std::string("the fist"));
    QCOMPARE(kept.find("carta.bmp", nowAs), nullptr);
}

void TestKeptPictures::aNewDecodeReplacesTheKeptOne()
{
    KeptPictures<std::string> kept;
    kept.keep("pugno.bmp", written, readAt, "the old fist");
    FileStamp rewritten = written;
    rewritten.modifiedNs = readAt;
    rewritten.changedNs = readAt;

    // Read again while it may still change unseen: nothing is kept, not even the old picture.
    kept.keep("pugno.bmp", rewritten, readAt + millisecond, "the new fist");
    QCOMPARE(kept.find("pugno.bmp", written), nullptr);
    QCOMPARE(kept.find("pugno.bmp", rewritten), nullptr);

    // Read once it has settled: the new picture is kept.
    kept.keep("pugno.bmp", rewritten, readAt + second, "the new fist");
    QCOMPARE(*kept.find("pugno.bmp", rewritten), std::string("the new fist"));
}

QTEST_APPLESS_MAIN(TestKeptPictures)
#include "tst_keptpictures.moc"
