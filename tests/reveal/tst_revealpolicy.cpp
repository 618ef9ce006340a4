/*
 * Pins down when a picture helper's answer is believed, what the player is told when it is not,
 * and when a result is kept so that no helper is needed again. The table-driven tests hand an
 * ending, a status and sometimes raw answer bytes to the free functions of `reveal`. The others
 * drive a `RevealPolicy` with lambdas in place of a helper, so no process is started and no file
 * is read. Those tests build their own policy and count or name the lambda's runs, which shows
 * whether a result was made afresh or came from what was kept.
 */
#include "revealpolicy.h"

#include <QTest>

#include <string>

namespace reveal = tavrolo::reveal;
using reveal::HelperEnd;
using reveal::Status;

// Lets the enum travel through the test tables as a QVariant, which `addColumn` and QFETCH need.
// It has to stand outside any namespace. `Status` has no such declaration, so the tables carry it
// as an int.
Q_DECLARE_METATYPE(reveal::HelperEnd)

namespace {

constexpr std::int64_t second = 1'000'000'000;

// What a front end keeps of a reveal: here, a name for the picture.
struct Shown {
    // Numbered by the tests that count runs, so that a kept picture can be told from a new one.
    std::string picture;
    std::string failure;
};

// A file looked at an hour after it was last written.
reveal::FileLook settledLook(std::uint64_t inode = 1234)
{
    reveal::FileLook look;
    // The product is 1.8e18, which still fits a signed 64-bit integer (about 9.2e18).
    look.atNs = 1'800'000'000 * second;
    // Both times lie well before `atNs`. That distance matters: a file modified at the very moment
    // of the look is not kept, and the tests of keeping would fail.
    look.stamp = {.device = 2049,
        .inode = inode,
        .size = 45574,
        .modifiedNs = look.atNs - 3600 * second,
        .changedNs = look.atNs - 3600 * second};
    return look;
}

// A whole answer for this box is a header and 131 * 117 * 4 = 61308 bytes of pixels.
constexpr tavrolo::PixelSize box {131, 117};

} // namespace

class TestRevealPolicy : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds a table by its name: the slot ending in `_data` fills the rows for the slot
    // named the same without it, so the two must be renamed together.
    void helperEndsAreToldInThePlayersWords_data();
    void helperEndsAreToldInThePlayersWords();
    void anAnswerIsBelievedWholeFromAHelperThatDecoded_data();
    void anAnswerIsBelievedWholeFromAHelperThatDecoded();
    void aRevealAsksAHelperOncePerUnchangedFile();
    void whatSaysNothingOfTheFileIsNotKept();
    void aReadingThatTellsTheFileKeepsByWhatItTold();
    void aHelperWithoutItsWallsSaysNothingOfTheFile_data();
    void aHelperWithoutItsWallsSaysNothingOfTheFile();
    void aRefusedFileNeedsNoHelper();
};

void TestRevealPolicy::helperEndsAreToldInThePlayersWords_data()
{
    // Column names and types must match the QFETCH lines of the test, which are only checked when
    // it runs.
    QTest::addColumn<HelperEnd>("end");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");

    // clang-format off
    QTest::newRow("the first known status") << HelperEnd::Exited            << int(Status::BadRequest)  << "did not understand the game's request";
    QTest::newRow("a file's own status")   << HelperEnd::Exited             << int(Status::NotAPicture) << "not a picture the game can read";
    QTest::newRow("not held to its limits") << HelperEnd::Exited            << int(Status::NotLimited)  << "could not be held to its limits";
    QTest::newRow("not walled in")         << HelperEnd::Exited             << int(Status::NotConfined) << "could not be read safely on this system";
    QTest::newRow("the last known status") << HelperEnd::Exited             << int(Status::NotWritten)  << "could not write its answer";
    // Status 0 still needs a reason, for a helper that claims success but leaves no usable
    // picture.
    QTest::newRow("success, no picture")   << HelperEnd::Exited             << 0                        << "was not a whole picture";
    QTest::newRow("a status of no helper's") << HelperEnd::Exited           << 63                       << "crash";
    QTest::newRow("past the known ones")   << HelperEnd::Exited             << 200                      << "crash";
    // Here the ending decides and the status is not looked to: 0 does not turn it into the answer
    // of the row for success.
    QTest::newRow("processor time used up") << HelperEnd::OutOfProcessorTime << 0                       << "longer than the picture helper may take";
    QTest::newRow("a crash")               << HelperEnd::Crashed            << 0                        << "crash";
    // clang-format on
}

void TestRevealPolicy::helperEndsAreToldInThePlayersWords()
{
    QFETCH(HelperEnd, end);
    QFETCH(int, status);
    QFETCH(QString, reason);
    const std::string_view told = reveal::reasonForEnd(end, status);
    // The check goes by the view's length, but the failure message is read as a C string, so the
    // reasons must end in a null.
    QVERIFY2(QString::fromUtf8(told.data(), qsizetype(told.size())).contains(reason), told.data());
}

void TestRevealPolicy::anAnswerIsBelievedWholeFromAHelperThatDecoded_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<HelperEnd>("end");
    QTest::addColumn<int>("status");
    // A default QSize is -1 x -1, which `isEmpty()` reports as empty; the test reads that as no
    // picture expected.
    QTest::addColumn<QSize>("picture"); // none: refused
    QTest::addColumn<QString>("failure");

    const auto answerOf = [](tavrolo::PixelSize picture, qsizetype moreBytes = 0) {
        const std::string header = reveal::answerHeader(picture);
        // The width is widened first, so that the product is worked out in qsizetype. For 20 x 10
        // it gives 800 bytes after the header.
        const qsizetype bytes = qsizetype {picture.width} * picture.height * 4 + moreBytes;
        return QByteArray::fromStdString(header) + QByteArray(bytes, '\x7f');
    };
    const QByteArray whole = answerOf(box);
    // clang-format off
    QTest::newRow("the box's size, decoded")            << whole            << HelperEnd::Exited  << 0 << QSize(131, 117) << "";
    QTest::newRow("smaller than the box, decoded")      << answerOf({20, 10}) << HelperEnd::Exited << 0 << QSize(20, 10) << "";
    // The header still promises 61308 bytes, but 61307 follow it.
    QTest::newRow("one byte short")                     << whole.chopped(1) << HelperEnd::Exited  << 0 << QSize() << "not a whole picture";
    QTest::newRow("one byte more than the box holds")   << answerOf(box, 1) << HelperEnd::Exited  << 0 << QSize() << "more than a picture the size of the box";
    QTest::newRow("whole, with a file's status")        << whole            << HelperEnd::Exited  << int(Status::NotAPicture) << QSize() << "not a picture the game can read";
    QTest::newRow("whole, then it crashed")             << whole            << HelperEnd::Crashed << 0 << QSize() << "crash";
    QTest::newRow("whole, then its time ran out")       << whole            << HelperEnd::OutOfProcessorTime << 0 << QSize() << "longer than the picture helper may take";
    // The one row here whose ending says nothing of the file.
    QTest::newRow("nothing, not walled in")             << QByteArray()     << HelperEnd::Exited  << int(Status::NotConfined) << QSize() << "could not be read safely";
    // clang-format on
}

// Only a helper that exited saying it decoded the file is believed, for a
// whole answer no larger than the box; whatever else it wrote, the reason is
// how it ended.
void TestRevealPolicy::anAnswerIsBelievedWholeFromAHelperThatDecoded()
{
    QFETCH(QByteArray, answer);
    QFETCH(HelperEnd, end);
    QFETCH(int, status);
    QFETCH(QSize, picture);
    QFETCH(QString, failure);
    const reveal::AnswerRead read = reveal::readAnswer(
        std::string_view(answer.constData(), static_cast<std::size_t>(answer.size())), box, end, status);
    QCOMPARE(read.decoded.picture.has_value(), !picture.isEmpty());
    // A row that expects a refusal has already failed above if a picture came back.
    if (read.decoded.picture)
        QCOMPARE(QSize(int(read.decoded.picture->width), int(read.decoded.picture->height)), picture);
    const QString told = QString::fromUtf8(read.decoded.failure.data(), qsizetype(read.decoded.failure.size()));
    // The empty case is asked separately because every string contains the empty one, so
    // `contains` alone would let any reason pass beside a good picture.
    QVERIFY2(failure.isEmpty() ? told.isEmpty() : told.contains(failure), qPrintable(told));
    // Enough for the statuses in this table only. `NotLimited` and `NotWritten` are not about the
    // file either, so a row with one of them would need this line widened.
    QCOMPARE(read.aboutTheFile, status != int(Status::NotConfined));
}

// An unchanged file is asked of a helper once; a changed one, or the same one
// for another box, again.
void TestRevealPolicy::aRevealAsksAHelperOncePerUnchangedFile()
{
    reveal::RevealPolicy<Shown> policy;
    int asked = 0;
    const auto askHelper = [&] {
        ++asked;
        // The members left out take their defaults, which let the result be kept.
        return reveal::HelperGave<Shown> {{"picture " + std::to_string(asked), {}}};
    };
    const reveal::FileLook look = settledLook();
    QVERIFY(policy.needsHelper("pugno.bmp", look, box));
    QCOMPARE(policy.reveal("pugno.bmp", look, box, askHelper).picture, std::string("picture 1"));
    QVERIFY(!policy.needsHelper("pugno.bmp", look, box));
    QCOMPARE(policy.reveal("pugno.bmp", look, box, askHelper).picture, std::string("picture 1"));
    QCOMPARE(asked, 1);

    // Only asked, not revealed, so the count and what is kept stay as they were.
    QVERIFY(policy.needsHelper("pugno.bmp", look, {262, 234}));
    reveal::FileLook changed = look;
    // One nanosecond is enough to make it another file.
    changed.stamp.modifiedNs += 1;
    QVERIFY(policy.needsHelper("pugno.bmp", changed, box));
    QCOMPARE(policy.reveal("pugno.bmp", changed, box, askHelper).picture, std::string("picture 2"));
    // `carta.bmp` has never been revealed, so it needs a helper whatever is kept for `pugno.bmp`.
    QVERIFY(policy.anyNeedsHelper({"pugno.bmp", "carta.bmp"}, box, [&](const std::string &) { return changed; }));
}

// A helper that could not be started says nothing of the file: the next
// reveal asks again. A failure that is the file's is kept like a picture.
void TestRevealPolicy::whatSaysNothingOfTheFileIsNotKept()
{
    reveal::RevealPolicy<Shown> policy;
    const reveal::FileLook look = settledLook();
    int asked = 0;
    const auto noHelper = [&] {
        ++asked;
        // The `false` marks the result as saying nothing of the file: the player gets the reason,
        // but it is not kept.
        return reveal::HelperGave<Shown> {{{}, "the picture helper could not be started"}, false};
    };
    QCOMPARE(policy.reveal("pugno.bmp", look, box, noHelper).failure, "the picture helper could not be started");
    QVERIFY(policy.needsHelper("pugno.bmp", look, box));
    static_cast<void>(policy.reveal("pugno.bmp", look, box, noHelper));
    QCOMPARE(asked, 2);

    const auto tooSlow = [&] {
        ++asked;
        return reveal::HelperGave<Shown> {{{}, "decoding it took longer than 500 ms"}};
    };
    static_cast<void>(policy.reveal("pugno.bmp", look, box, tooSlow));
    QVERIFY(!policy.needsHelper("pugno.bmp", look, box));
    QCOMPARE(policy.reveal("pugno.bmp", look, box, tooSlow).failure, "decoding it took longer than 500 ms");
    // Two runs of `noHelper` and one of `tooSlow`; the last reveal was answered from what was
    // kept.
    QCOMPARE(asked, 3);
}

// A file read before it is known (a server gives its validators with the
// file) is kept by what its reading told, not by the empty look before it.
void TestRevealPolicy::aReadingThatTellsTheFileKeepsByWhatItTold()
{
    reveal::RevealPolicy<Shown> policy;
    const reveal::FileLook unknown;
    const reveal::FileLook told = settledLook();
    // The third member is the look the reading itself brought back, and the result is filed under
    // it.
    const auto read = [&] { return reveal::HelperGave<Shown> {{"picture", {}}, true, told}; };
    QVERIFY(!policy.keepsAny("pugno.bmp"));
    static_cast<void>(policy.reveal("pugno.bmp", unknown, box, read));
    QVERIFY(policy.keepsAny("pugno.bmp"));
    QVERIFY(!policy.needsHelper("pugno.bmp", told, box));
    // The look given to `reveal` was not what the picture was kept by, so asking with it again
    // finds nothing.
    QVERIFY(policy.needsHelper("pugno.bmp", unknown, box));

    // Read as it was being written: nothing is kept.
    reveal::FileLook racy = told;
    // A file written at the instant of the look could be written again under the same time, so its
    // stamp could not tell the two contents apart. `changedNs` stays an hour old: the modified
    // time alone is enough to refuse keeping.
    racy.stamp.modifiedNs = racy.atNs;
    // A second name, because `keepsAny` goes by name and `pugno.bmp` already has something kept.
    static_cast<void>(policy.reveal("carta.bmp", unknown, box, [&] {
        return reveal::HelperGave<Shown> {{"picture", {}}, true, racy};
    }));
    QVERIFY(!policy.keepsAny("carta.bmp"));
}

void TestRevealPolicy::aHelperWithoutItsWallsSaysNothingOfTheFile_data()
{
    QTest::addColumn<HelperEnd>("end");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("aboutTheFile");

    // clang-format off
    QTest::newRow("not held to its limits") << HelperEnd::Exited            << int(Status::NotLimited)  << false;
    QTest::newRow("not walled in")          << HelperEnd::Exited            << int(Status::NotConfined) << false;
    QTest::newRow("its answer not written") << HelperEnd::Exited            << int(Status::NotWritten)  << false;
    QTest::newRow("not a picture")          << HelperEnd::Exited            << int(Status::NotAPicture) << true;
    // The same status as the row for a helper not walled in, but a crashed helper did not exit
    // with it, so the crash counts as the file's.
    QTest::newRow("a crash")                << HelperEnd::Crashed           << int(Status::NotConfined) << true;
    QTest::newRow("out of processor time")  << HelperEnd::OutOfProcessorTime << 0                       << true;
    // clang-format on
}

// A helper that failed for the machine's doing (it could not be limited,
// walled in, or write its answer) tells the player why, and the next reveal
// asks again.
void TestRevealPolicy::aHelperWithoutItsWallsSaysNothingOfTheFile()
{
    QFETCH(HelperEnd, end);
    QFETCH(int, status);
    QFETCH(bool, aboutTheFile);
    QCOMPARE(reveal::endIsAboutTheFile(end, status), aboutTheFile);
}

// A file refused by its look (missing, a folder ...) costs no helper.
void TestRevealPolicy::aRefusedFileNeedsNoHelper()
{
    reveal::RevealPolicy<Shown> policy;
    reveal::FileLook missing;
    missing.refusal = Status::Missing;
    QVERIFY(!policy.needsHelper("pugno.bmp", missing, box));
    const Shown shown = policy.reveal("pugno.bmp", missing, box, [] {
        // `qFail` records the failure without leaving the lambda. QFAIL would not compile here, as
        // it returns without a value.
        QTest::qFail("a helper was asked for a missing file", __FILE__, __LINE__);
        return reveal::HelperGave<Shown> {};
    });
    QCOMPARE(shown.failure, std::string(reveal::reason(Status::Missing)));
}

// No application object is made, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestRevealPolicy)
#include "tst_revealpolicy.moc"
