/*
 * Checks the rules that decide when a picture helper is asked, what is kept of its result and what
 * the player is told. The policy takes a file name, a look at the file and a box, and calls the
 * function it is given only when it has nothing kept for them. The tests pass functions that count
 * their calls in place of a real helper, so no process is started and no file is read. Within a
 * test the steps share one policy, and each relies on what the earlier reveals left in it, so
 * their order matters.
 */
#include "revealpolicy.h"

#include <QTest>

#include <string>

namespace reveal = tavrolo::reveal;
using reveal::HelperEnd;
using reveal::Status;

// Lets HelperEnd travel through the columns of test data, which hold their values by metatype. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(reveal::HelperEnd)

namespace {

// In nanoseconds, the unit of the looks and stamps. Its 64-bit type makes the products below
// 64-bit too: 1'800'000'000 * second is 1.8e18, within the range of about 9.2e18.
constexpr std::int64_t second = 1'000'000'000;

// What a front end keeps of a reveal: here, a name for the picture.
struct Shown {
    std::string picture;
    // Empty when there is a picture. For a file refused by its look the policy fills this in
    // itself, without a helper.
    std::string failure;
};

// A file looked at an hour after it was last written.
reveal::FileLook settledLook(std::uint64_t inode = 1234)
{
    reveal::FileLook look;
    look.atNs = 1'800'000'000 * second;
    look.stamp = {.device = 2049,
        .inode = inode,
        .size = 45574,
        .modifiedNs = look.atNs - 3600 * second,
        .changedNs = look.atNs - 3600 * second};
    return look;
}

constexpr reveal::PictureSize box {131, 117};

} // namespace

class TestRevealPolicy : public QObject {
    Q_OBJECT

private slots:
    void helperEndsAreToldInThePlayersWords_data();
    void helperEndsAreToldInThePlayersWords();
    void aRevealAsksAHelperOncePerUnchangedFile();
    void whatSaysNothingOfTheFileIsNotKept();
    void aHelperWithoutItsWallsSaysNothingOfTheFile_data();
    void aHelperWithoutItsWallsSaysNothingOfTheFile();
    void aRefusedFileNeedsNoHelper();
};

void TestRevealPolicy::helperEndsAreToldInThePlayersWords_data()
{
    QTest::addColumn<HelperEnd>("end");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");

    // clang-format off
    QTest::newRow("a file's own status")   << HelperEnd::Exited             << int(Status::NotAPicture) << "not a picture the game can read";
    QTest::newRow("not held to its limits") << HelperEnd::Exited            << int(Status::NotLimited)  << "could not be held to its limits";
    QTest::newRow("not walled in")         << HelperEnd::Exited             << int(Status::NotConfined) << "could not be read safely on this system";
    QTest::newRow("the last known status") << HelperEnd::Exited             << int(Status::NotWritten)  << "could not write its answer";
    // Status 0 means success, but a reason is asked for only when no picture came of it, so it too
    // needs words.
    QTest::newRow("success, no picture")   << HelperEnd::Exited             << 0                        << "was not a whole picture";
    // A number that is no known status must still give a reason; it is told as a crash.
    QTest::newRow("a status of no helper's") << HelperEnd::Exited           << 63                       << "crash";
    QTest::newRow("past the known ones")   << HelperEnd::Exited             << 200                      << "crash";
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
    // Only a part of the sentence is matched, so the words around it can change without breaking
    // the rows.
    QVERIFY2(QString::fromUtf8(told.data(), qsizetype(told.size())).contains(reason), told.data());
}

// An unchanged file is asked of a helper once; a changed one, or the same one
// for another box, again.
void TestRevealPolicy::aRevealAsksAHelperOncePerUnchangedFile()
{
    reveal::RevealPolicy<Shown> policy;
    int asked = 0;
    const auto askHelper = [&] {
        ++asked;
        // The number in the name shows which call made the picture: "picture 1" coming back a
        // second time must be the kept one. The second member of HelperGave is left at its
        // default, which lets the result be kept.
        return reveal::HelperGave<Shown> {{"picture " + std::to_string(asked), {}}};
    };
    const reveal::FileLook look = settledLook();
    QVERIFY(policy.needsHelper("pugno.bmp", look, box));
    QCOMPARE(policy.reveal("pugno.bmp", look, box, askHelper).picture, std::string("picture 1"));
    QVERIFY(!policy.needsHelper("pugno.bmp", look, box));
    QCOMPARE(policy.reveal("pugno.bmp", look, box, askHelper).picture, std::string("picture 1"));
    // Two reveals and two calls of needsHelper have made one call: needsHelper only answers and
    // never asks a helper itself.
    QCOMPARE(asked, 1);

    // Twice the box in each direction. What was kept for 131 x 117 doesn't serve it.
    QVERIFY(policy.needsHelper("pugno.bmp", look, {262, 234}));
    reveal::FileLook changed = look;
    // A single nanosecond is enough to make it another file.
    changed.stamp.modifiedNs += 1;
    QVERIFY(policy.needsHelper("pugno.bmp", changed, box));
    QCOMPARE(policy.reveal("pugno.bmp", changed, box, askHelper).picture, std::string("picture 2"));
    // The picture for pugno.bmp was just revealed with this same look, so it is carta.bmp that
    // needs a helper. An equal stamp under another name doesn't count as kept.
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
        // The false says that the failure is not the file's, which keeps the policy from storing
        // it.
        return reveal::HelperGave<Shown> {{{}, "the picture helper could not be started"}, false};
    };
    QCOMPARE(policy.reveal("pugno.bmp", look, box, noHelper).failure, "the picture helper could not be started");
    QVERIFY(policy.needsHelper("pugno.bmp", look, box));
    // Only the call count matters here, so the result is dropped.
    static_cast<void>(policy.reveal("pugno.bmp", look, box, noHelper));
    QCOMPARE(asked, 2);

    const auto tooSlow = [&] {
        ++asked;
        // Without the false, this failure is kept like a picture.
        return reveal::HelperGave<Shown> {{{}, "decoding it took longer than 500 ms"}};
    };
    static_cast<void>(policy.reveal("pugno.bmp", look, box, tooSlow));
    QVERIFY(!policy.needsHelper("pugno.bmp", look, box));
    QCOMPARE(policy.reveal("pugno.bmp", look, box, tooSlow).failure, "decoding it took longer than 500 ms");
    // Two calls of noHelper and one of tooSlow; the last reveal was answered from what was kept.
    QCOMPARE(asked, 3);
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
    // The status is the same as in a row above, but it counts only when the helper exited by
    // itself. A crash is put down to the file whatever the number.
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
    // There is nothing kept for this file either; the refusal alone makes the answer no.
    QVERIFY(!policy.needsHelper("pugno.bmp", missing, box));
    const Shown shown = policy.reveal("pugno.bmp", missing, box, [] {
        // QFAIL can't be used here, since it returns without a value and this function must return
        // one. qFail records the failure and goes on to the return below.
        QTest::qFail("a helper was asked for a missing file", __FILE__, __LINE__);
        return reveal::HelperGave<Shown> {};
    });
    QCOMPARE(shown.failure, std::string(reveal::reason(Status::Missing)));
}

QTEST_APPLESS_MAIN(TestRevealPolicy)
#include "tst_revealpolicy.moc"
