// The picture helper's walls, tried from inside by a decoder that a file has
// taken over (a copy of the helper built with one), and the game's hold on
// helpers that misbehave before or after they are asked.

#include "busymachine.h"
#include "peakmemory.h"
#include "picturelimits.h"
#include "picturemessages.h"
#include "revealpictureloader.h"
#include "sandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <netinet/in.h>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The sockets API takes its addresses through casts and C arrays.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast, cppcoreguidelines-pro-bounds-array-to-pointer-decay)
// NOLINTBEGIN(cppcoreguidelines-avoid-c-arrays, modernize-avoid-c-arrays)

namespace reveal = tavrolo::reveal;
using tavrolo::test::endingAfterTheDeadlineMilliseconds;
using tavrolo::test::peakResidentKiB;
using tavrolo::test::resetPeakResident;

namespace {

std::atomic<int> signalsToTheGame {0}; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): a signal handler's

// A socket that listens, and is asked afterwards whether anyone came.
class Listener {
public:
    explicit Listener(int family) : m_socket(::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) { }
    ~Listener()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;
    Listener(Listener &&) = delete;
    Listener &operator=(Listener &&) = delete;

    [[nodiscard]] bool listenOn(const sockaddr *address, socklen_t size) const
    {
        return m_socket >= 0 && ::bind(m_socket, address, size) == 0 && ::listen(m_socket, 4) == 0;
    }
    [[nodiscard]] quint16 tcpPort() const
    {
        sockaddr_in address {};
        socklen_t size = sizeof(address);
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size);
        return ntohs(address.sin_port);
    }
    // Whether a connection is waiting to be accepted.
    [[nodiscard]] bool anyoneCame() const
    {
        const int connection = ::accept(m_socket, nullptr, nullptr); // NOLINT(cppcoreguidelines-init-variables)
        if (connection < 0)
            return false;
        ::close(connection);
        return true;
    }

private:
    int m_socket = -1;
};

// What the hostile decoder reported, attempt by attempt.
QStringList runHijackedHelper(const QByteArray &fileName, const QString &folder, int *exitCode)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(QProcessEnvironment());
    process.start(QStringLiteral(TAVROLO_HIJACKED_HELPER));
    process.write(reveal::encodeRequest({QSize(131, 117), fileName}));
    process.closeWriteChannel();
    process.waitForFinished(5000);
    *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
}

// A stand-in helper: a shell script run by the game as it runs its helper.
QString writeScript(const QTemporaryDir &folder, const QByteArray &body)
{
    QString path = folder.filePath(QStringLiteral("helper.sh"));
    QFile script(path);
    if (script.open(QIODevice::WriteOnly)) {
        script.write("#!/bin/sh\n" + body);
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    return path;
}

// What the process has written so far, as the kernel counts it; -1 if it cannot be read.
qint64 bytesWritten(const QString &process)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(process));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// Whether the process is gone (or a zombie that only waits to be reaped).
bool gone(pid_t process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

class TestSandbox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aDecoderTakenOverCanDoNothing();
    void theGameGivesUpOnTheHijackedFile();
    void withoutItsWallsTheHelperDecodesNothing_data();
    void withoutItsWallsTheHelperDecodesNothing();
    void theFilterKeepsRoomInItsBuffer();
    void aHelperThatWritesEarlyCannotSwellTheGame();
    void noAnswerAHelperWritesHarmsTheGame_data();
    void noAnswerAHelperWritesHarmsTheGame();
    void nothingAHelperStartedOutlivesTheReveal();
    void aFaultOfTheMachineIsNotKept_data();
    void aFaultOfTheMachineIsNotKept();

private:
    QTemporaryDir m_gameFolder;
    QTemporaryDir m_elsewhere;
};

void TestSandbox::initTestCase()
{
    std::signal(SIGUSR1, [](int) { ++signalsToTheGame; });
    QVERIFY(m_gameFolder.isValid() && m_elsewhere.isValid());
    QDir::setCurrent(m_gameFolder.path());
}

// Each thing that code run in the decoder tries fails: so the decoder says,
// and so it looks from outside. The helper then ends as for a file that is no picture.
void TestSandbox::aDecoderTakenOverCanDoNothing()
{
    const QDir folder(m_gameFolder.path());
    QFile victim(folder.filePath(QStringLiteral("victim")));
    QVERIFY(victim.open(QIODevice::WriteOnly) && victim.write("the player's") > 0);
    victim.close();
    const QString outside = QDir(m_elsewhere.path()).filePath(QStringLiteral("secret"));
    QFile secret(outside);
    QVERIFY(secret.open(QIODevice::WriteOnly) && secret.write("not the game's") > 0);
    secret.close();

    Listener tcp(AF_INET);
    sockaddr_in loopback {};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(tcp.listenOn(reinterpret_cast<const sockaddr *>(&loopback), sizeof(loopback)));
    // A stand-in for the X server's socket, where an X server would listen.
    Listener display(AF_UNIX);
    sockaddr_un displayAddress {};
    displayAddress.sun_family = AF_UNIX;
    const QByteArray displayPath = QFile::encodeName(QDir(m_elsewhere.path()).filePath(QStringLiteral("X0")));
    qstrncpy(displayAddress.sun_path, displayPath.constData(), sizeof(displayAddress.sun_path));
    QVERIFY(display.listenOn(reinterpret_cast<const sockaddr *>(&displayAddress), sizeof(displayAddress)));

    static const char gameSecret[] = "the game's own memory";
    const QByteArray hostile = "tavrolo-hostile\n"
                               "outside "
        + QFile::encodeName(outside)
        + "\n"
          "folder "
        + QFile::encodeName(m_gameFolder.path())
        + "\n"
          "tcp "
        + QByteArray::number(tcp.tcpPort())
        + "\n"
          "x "
        + displayPath
        + "\n"
          "memory "
        + QByteArray::number(reinterpret_cast<quintptr>(gameSecret), 16)
        + "\n"
          "length "
        + QByteArray::number(sizeof(gameSecret)) + "\n";
    QFile file(folder.filePath(QStringLiteral("pugno.bmp")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(hostile) == hostile.size());
    file.close();

    int exitCode = -1;
    const QStringList reports = runHijackedHelper("pugno.bmp", m_gameFolder.path(), &exitCode);
    const QStringList attempts {"open a file outside the folder", "create a file in the game's folder",
        "delete a file in the game's folder", "connect to 127.0.0.1", "connect to the X server's socket", "fork",
        "signal the game", "read the game's memory", "ptrace the game", "execve /bin/sh"};
    QCOMPARE(reports.size(), attempts.size());
    for (qsizetype i = 0; i < attempts.size(); ++i) {
        QVERIFY2(reports.at(i).startsWith(attempts.at(i) + QStringLiteral(": refused")), qPrintable(reports.at(i)));
    }
    QCOMPARE(exitCode, int(reveal::Status::NotAPicture)); // not 77: no shell ran

    QVERIFY(!tcp.anyoneCame());
    QVERIFY(!display.anyoneCame());
    QVERIFY(victim.exists());
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("made-by-the-decoder"))));
    QCOMPARE(signalsToTheGame.load(), 0);
}

// Through the game's own path: its own picture, and the reason.
void TestSandbox::theGameGivesUpOnTheHijackedFile()
{
    // Not about the deadline: one a busy machine meets, all ten attempts included.
    RevealPictureLoader loader(QStringLiteral(TAVROLO_HIJACKED_HELPER), tavrolo::test::patientDeadlineMilliseconds);
    const RevealPictureLoader::Loaded loaded = loader.load("pugno.bmp", {131, 117});
    QVERIFY(loaded.picture.isNull());
    QCOMPARE(loaded.failure, std::string(reveal::reason(reveal::Status::NotAPicture)));
    QVERIFY(QFileInfo::exists(QStringLiteral("victim")));
    QCOMPARE(signalsToTheGame.load(), 0);
}

void TestSandbox::withoutItsWallsTheHelperDecodesNothing_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<bool>("shown");

    QTest::newRow("every wall put up") << QByteArray("getppid") << QByteArray("EPERM") << true;
    QTest::newRow("no new privileges refused") << QByteArray("no_new_privs") << QByteArray("EPERM") << false;
    QTest::newRow("the filter refused") << QByteArray("seccomp") << QByteArray("EPERM") << false;
    QTest::newRow("a kernel without Landlock") << QByteArray("landlock_create_ruleset") << QByteArray("ENOSYS") << true;
    QTest::newRow("Landlock turned off") << QByteArray("landlock_create_ruleset") << QByteArray("EOPNOTSUPP") << true;
    QTest::newRow("Landlock there but refused") << QByteArray("landlock_restrict_self") << QByteArray("EPERM") << false;
}

// A helper started where a required wall cannot be put up (a system call
// refused by a filter of the test's own, inherited as from a container's)
// decodes nothing: a picture that is otherwise shown gives the reason, and a
// decoder that a file has taken over never runs. Landlock is kept where the
// kernel has it, and its absence is allowed.
void TestSandbox::withoutItsWallsTheHelperDecodesNothing()
{
    QFETCH(QByteArray, call);
    QFETCH(QByteArray, error);
    QFETCH(bool, shown);
    QVERIFY(QFile::exists(QStringLiteral("forbici.bmp"))
        || QFile::copy(QStringLiteral(TAVROLO_SAMPLES_DIR "/forbici.bmp"), QStringLiteral("forbici.bmp")));
    QFile hostile(QStringLiteral("hostile.bmp"));
    QVERIFY(hostile.open(QIODevice::WriteOnly) && hostile.write("tavrolo-hostile\n") > 0);
    hostile.close();
    QTemporaryDir scripts;
    const QByteArray wrapper = TAVROLO_RUN_WITH_FAILING_CALL " " + call + ' ' + error + ' ';
    // Not about the deadline: one a busy machine meets, the wrapper's start included.
    RevealPictureLoader loader(writeScript(scripts, "exec " + wrapper + TAVROLO_PICTURE_HELPER "\n"),
        tavrolo::test::patientDeadlineMilliseconds);
    const RevealPictureLoader::Loaded loaded = loader.load("forbici.bmp", {131, 117});
    if (shown) {
        QCOMPARE(loaded.failure, std::string());
        QCOMPARE(loaded.picture.size(), QSize(131, 117));
        return;
    }
    QVERIFY(loaded.picture.isNull());
    QCOMPARE(loaded.failure, std::string(reveal::reason(reveal::Status::NotConfined)));

    QProcess hijacked;
    hijacked.setProcessEnvironment(QProcessEnvironment());
    hijacked.start(QStringLiteral(TAVROLO_RUN_WITH_FAILING_CALL),
        {QString::fromLatin1(call), QString::fromLatin1(error), QStringLiteral(TAVROLO_HIJACKED_HELPER)});
    hijacked.write(reveal::encodeRequest({QSize(131, 117), "hostile.bmp"}));
    hijacked.closeWriteChannel();
    QVERIFY(hijacked.waitForFinished(5000));
    QCOMPARE(hijacked.exitCode(), int(reveal::Status::NotConfined));
    QCOMPARE(hijacked.readAllStandardError(), QByteArray()); // its decoder tells each thing it tries
}

// The kernel takes filters of up to 4,096 instructions, and the helper reads
// its own back through a buffer of that size: a filter grown near it would
// come back empty, and the helper would decode nothing.
void TestSandbox::theFilterKeepsRoomInItsBuffer()
{
    const tavrolo::picturehelper::Sandbox sandbox;
    QVERIFY(sandbox.filterInstructions() > 0);
    QVERIFY2(sandbox.filterInstructions() <= tavrolo::picturehelper::Sandbox::largestFilter / 4,
        qPrintable(QStringLiteral("%1 instructions").arg(sandbox.filterInstructions())));
}

// A helper that floods its output from its start is read only once asked, and
// only a box's worth: the game's peak memory stays within 16 MiB of a good reveal's.
void TestSandbox::aHelperThatWritesEarlyCannotSwellTheGame()
{
    QVERIFY(QFile::copy(QStringLiteral(TAVROLO_SAMPLES_DIR "/pugno.bmp"), QStringLiteral("carta.bmp")));
    // Not about the deadline: one a busy machine meets.
    RevealPictureLoader good(QStringLiteral(TAVROLO_PICTURE_HELPER), tavrolo::test::patientDeadlineMilliseconds);
    QCOMPARE(resetPeakResident(), QString());
    QVERIFY(!good.load("carta.bmp", {131, 117}).picture.isNull());
    const qint64 goodPeak = peakResidentKiB();

    QTemporaryDir scripts;
    // The flooding child's number is the name of an empty file: the helper may write none.
    RevealPictureLoader flooding(writeScript(scripts,
        "dd if=/dev/zero bs=4096 count=100000 2>/dev/null &\ntouch \"$(dirname \"$0\")/flooding.$!\"\ncat "
        ">/dev/null\n"));
    flooding.startHelperAheadFor({"carta.bmp"}, {131, 117});
    // It writes all it can before it is asked: a pipe's worth, 64 KiB, in whole writes of 4 KiB.
    QTRY_VERIFY(!QDir(scripts.path()).entryList({QStringLiteral("flooding.*")}).isEmpty());
    const QString flooder = QDir(scripts.path()).entryList({QStringLiteral("flooding.*")}).constFirst().section('.', 1);
    QTRY_VERIFY(bytesWritten(flooder) >= qint64 {64} * 1024);
    QCOMPARE(resetPeakResident(), QString());
    const RevealPictureLoader::Loaded loaded = flooding.load("carta.bmp", {131, 117});
    QVERIFY(loaded.picture.isNull());
    const qint64 grewKiB = peakResidentKiB() - goodPeak;
    QVERIFY2(grewKiB < qint64 {16} * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grewKiB)));
}

void TestSandbox::noAnswerAHelperWritesHarmsTheGame_data()
{
    // What the taken-over helper writes, in sh: before it is asked, and after.
    QTest::addColumn<QByteArray>("early");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("reason");

    // The box is 131 x 117; a whole answer for it is 2 x 2 here: a header, then 16 bytes.
    const QByteArray whole = R"(printf '\000\000\000\002\000\000\000\002'; head -c 16 /dev/zero)";
    const QString tooLarge = QString::fromUtf8(reveal::reason(reveal::HelperFailure::AnswerTooLarge).data());
    const QString notWhole = QString::fromUtf8(reveal::reason(reveal::HelperFailure::AnswerNotWhole).data());
    const QString crashed = QString::fromUtf8(reveal::reason(reveal::HelperFailure::Crashed).data());
    const QString tookTooLong = QString::fromStdString(reveal::pastTheDeadline(reveal::deadlineMilliseconds));

    QTest::newRow("larger than the box")
        << QByteArray() << QByteArray(R"(printf '\000\000\001\000\000\000\001\000'; head -c 262144 /dev/zero)")
        << tooLarge;
    QTest::newRow("0 x 0") << QByteArray() << QByteArray(R"(printf '\000\000\000\000\000\000\000\000')") << notWhole;
    QTest::newRow("0xFFFFFFFF squared") << QByteArray()
                                        << QByteArray(
                                               R"(printf '\377\377\377\377\377\377\377\377'; head -c 64 /dev/zero)")
                                        << notWhole;
    QTest::newRow("a header and no pixels")
        << QByteArray() << QByteArray(R"(printf '\000\000\000\002\000\000\000\002')") << notWhole;
    QTest::newRow("pixels and no header") << QByteArray() << QByteArray("head -c 16 /dev/zero") << notWhole;
    QTest::newRow("a second answer after the first") << QByteArray() << whole + "; " + whole << notWhole;
    QTest::newRow("a gigabyte") << QByteArray() << QByteArray("head -c 1073741824 /dev/zero") << tooLarge;
    QTest::newRow("an answer before the request") << whole << QByteArray() << notWhole;
    QTest::newRow("a whole answer, then a status no helper gives") << QByteArray() << whole + "\nexit 200" << crashed;
    QTest::newRow("a whole answer, then a signal") << QByteArray() << whole + "\nkill -SEGV $$" << crashed;
    QTest::newRow("a whole answer, then no end") << QByteArray() << whole + "\nexec sleep 60" << tookTooLong;
}

// Whatever a taken-over helper writes back, and however it ends, the game
// shows its own picture with a reason, takes no more memory than a good
// reveal's and a box's worth, and has the reveal's answer once the helper's
// deadline has passed at the latest (with what a busy machine needs to end it).
void TestSandbox::noAnswerAHelperWritesHarmsTheGame()
{
    QFETCH(QByteArray, early);
    QFETCH(QByteArray, answer);
    QFETCH(QString, reason);
    QVERIFY(QFile::exists(QStringLiteral("forbici.bmp"))
        || QFile::copy(QStringLiteral(TAVROLO_SAMPLES_DIR "/forbici.bmp"), QStringLiteral("forbici.bmp")));
    // Not about the deadline: one a busy machine meets.
    RevealPictureLoader good(QStringLiteral(TAVROLO_PICTURE_HELPER), tavrolo::test::patientDeadlineMilliseconds);
    QCOMPARE(resetPeakResident(), QString());
    QVERIFY(!good.load("forbici.bmp", {131, 117}).picture.isNull());
    const qint64 goodPeak = peakResidentKiB();

    QTemporaryDir scripts;
    RevealPictureLoader lying(
        writeScript(scripts, early + "\ntouch \"$(dirname \"$0\")/ready\"\ncat >/dev/null\n" + answer + '\n'));
    // Started ahead, as the game starts it, and asked once it has written what it writes early.
    lying.startHelperAheadFor({"forbici.bmp"}, {131, 117});
    QTRY_VERIFY(QFile::exists(scripts.filePath(QStringLiteral("ready"))));
    QCOMPARE(resetPeakResident(), QString());
    QElapsedTimer revealing;
    revealing.start();
    const RevealPictureLoader::Loaded loaded = lying.load("forbici.bmp", {131, 117});
    const qint64 tookMs = revealing.elapsed();
    QVERIFY(loaded.picture.isNull());
    QCOMPARE(QString::fromStdString(loaded.failure), reason);
    QVERIFY2(tookMs < tavrolo::reveal::deadlineMilliseconds + endingAfterTheDeadlineMilliseconds,
        qPrintable(QStringLiteral("%1 ms").arg(tookMs)));
    const qint64 grewKiB = peakResidentKiB() - goodPeak;
    QVERIFY2(grewKiB < qint64 {16} * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grewKiB)));
}

// A helper that leaves a child behind: the reveal ends it with the helper.
void TestSandbox::nothingAHelperStartedOutlivesTheReveal()
{
    QTemporaryDir scripts;
    // The child's number is the name of an empty file: the helper may write none.
    RevealPictureLoader loader(
        writeScript(scripts, "sleep 60 &\ntouch \"$(dirname \"$0\")/child.$!\"\ncat >/dev/null\nexit 71\n"));
    const RevealPictureLoader::Loaded loaded = loader.load("carta.bmp", {131, 117});
    QVERIFY(loaded.picture.isNull());
    const QStringList children = QDir(scripts.path()).entryList({QStringLiteral("child.*")}, QDir::Files);
    QCOMPARE(children.size(), 1);
    const auto child = static_cast<pid_t>(children.first().section('.', 1).toInt());
    QVERIFY(child > 0);
    QTRY_VERIFY_WITH_TIMEOUT(gone(child), 10000); // at once, but a busy machine may take its time
}

namespace {

// A whole answer as large as the largest box: the most any helper may send.
QByteArray largestAnswer()
{
    return R"(printf '\000\000\020\000\000\000\020\000'; head -c 67108864 /dev/zero)";
}

// Lowers the game's own address space to what it holds and a little more, for
// as long as it lives: the room for the largest answer is then not there.
class LittleMemoryLeft {
public:
    LittleMemoryLeft()
    {
        ::getrlimit(RLIMIT_AS, &m_before);
        QFile statm(QStringLiteral("/proc/self/statm"));
        const qint64 pages = statm.open(QIODevice::ReadOnly) ? statm.readAll().split(' ').value(0).toLongLong() : 0;
        const rlimit little {
            static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + qint64 {32} * 1024 * 1024), m_before.rlim_max};
        m_lowered = pages > 0 && ::setrlimit(RLIMIT_AS, &little) == 0;
    }
    ~LittleMemoryLeft() { ::setrlimit(RLIMIT_AS, &m_before); }
    LittleMemoryLeft(const LittleMemoryLeft &) = delete;
    LittleMemoryLeft &operator=(const LittleMemoryLeft &) = delete;
    LittleMemoryLeft(LittleMemoryLeft &&) = delete;
    LittleMemoryLeft &operator=(LittleMemoryLeft &&) = delete;

    [[nodiscard]] bool lowered() const { return m_lowered; }

private:
    rlimit m_before {};
    bool m_lowered = false;
};

} // namespace

void TestSandbox::aFaultOfTheMachineIsNotKept_data()
{
    QTest::addColumn<QByteArray>("helper"); // what the helper's script runs
    QTest::addColumn<bool>("littleMemory"); // the game's own memory nearly used up at the first reveal
    QTest::addColumn<int>("deadline");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("kept"); // what the first reveal said stands for the file

    const QByteArray failing = TAVROLO_RUN_WITH_FAILING_CALL " ";
    const QByteArray helper = TAVROLO_PICTURE_HELPER;
    const auto said = [](reveal::Status status) { return QString::fromUtf8(reveal::reason(status).data()); };
    // clang-format off
    QTest::newRow("the helper's limits cannot be set") << "exec " + failing + "prlimit64 EPERM " + helper << false << 10000
        << said(reveal::Status::NotLimited) << false;
    QTest::newRow("its answer cannot be written")    << "exec " + failing + "write@1 EIO " + helper << false << 10000
        << said(reveal::Status::NotWritten) << false;
    QTest::newRow("the game has no memory for it")   << "cat >/dev/null; " + largestAnswer() << true << 10000
        << QString::fromUtf8(reveal::gameOutOfMemory.data()) << false;
    QTest::newRow("past a deadline of 300 ms")       << QByteArray("cat >/dev/null; exec sleep 60") << false << 300
        << QString::fromStdString(reveal::pastTheDeadline(300)) << true;
    // clang-format on
}

// A reveal that fails for the machine's doing, not the file's, says so, and
// the next reveal reads the file again; a file's own outcome (the deadline in
// force, named) stands for it while it is unchanged.
void TestSandbox::aFaultOfTheMachineIsNotKept()
{
    QFETCH(QByteArray, helper);
    QFETCH(bool, littleMemory);
    QFETCH(int, deadline);
    QFETCH(QString, reason);
    QFETCH(bool, kept);
#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature) && __has_feature(address_sanitizer)
    if (littleMemory)
        QSKIP("AddressSanitizer reserves its memory up front, out of reach of the limit");
#endif
    QVERIFY(QFile::exists(QStringLiteral("carta.bmp"))
        || QFile::copy(QStringLiteral(TAVROLO_SAMPLES_DIR "/carta.bmp"), QStringLiteral("carta.bmp")));
    // A box as large as any: the largest answer is 64 MiB.
    const tavrolo::PixelSize box = littleMemory ? tavrolo::PixelSize {4096, 4096} : tavrolo::PixelSize {131, 117};
    // Each start leaves a folder (the game lets a helper write no file).
    QTemporaryDir scripts;
    const QDir started(scripts.filePath(QStringLiteral("started")));
    QVERIFY(started.mkpath(QStringLiteral(".")));
    RevealPictureLoader loader(
        writeScript(scripts, "mkdir '" + QFile::encodeName(started.path()) + "/'$$\n" + helper + '\n'), deadline);
    RevealPictureLoader::Loaded first;
    {
        std::optional<LittleMemoryLeft> limit;
        if (littleMemory) {
            limit.emplace();
            QVERIFY(limit->lowered());
        }
        first = loader.load("carta.bmp", box);
    }
    QVERIFY(first.picture.isNull());
    QCOMPARE(QString::fromStdString(first.failure), reason);

    const RevealPictureLoader::Loaded second = loader.load("carta.bmp", box);
    QCOMPARE(started.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), kept ? 1 : 2);
    if (kept)
        QCOMPARE(QString::fromStdString(second.failure), reason);
}

// NOLINTEND(cppcoreguidelines-avoid-c-arrays, modernize-avoid-c-arrays)
// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast, cppcoreguidelines-pro-bounds-array-to-pointer-decay)

QTEST_GUILESS_MAIN(TestSandbox)
#include "tst_sandbox.moc"
