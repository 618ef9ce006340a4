#include "revealpictureloader.h"

#include "picturelimits.h"
#include "picturemessages.h"
#include "printablequote.h"
#include "revealfilerules.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSize>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace helper = tavrolo::picturehelper;

namespace {

// The limits the helper starts under: processor time, and no core dump or
// file left behind by a decoder that crashes. Runs in the new process, before
// the helper's program; setrlimit and _exit are safe to call there. A helper
// that cannot be held to its limits does not run.
void limitHelper()
{
    const rlimit cpu {helper::cpuSeconds, helper::cpuSeconds + 1};
    const rlimit nothing {0, 0};
    if (::setrlimit(RLIMIT_CPU, &cpu) != 0 || ::setrlimit(RLIMIT_CORE, &nothing) != 0
        || ::setrlimit(RLIMIT_FSIZE, &nothing) != 0)
        ::_exit(static_cast<int>(helper::Status::NotLimited));
}

std::int64_t nanoseconds(const timespec &time)
{
    return std::int64_t {time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

tavrolo::FileStamp stampOf(const struct stat &info)
{
    return {.device = info.st_dev,
        .inode = info.st_ino,
        .size = info.st_size,
        .modifiedNs = nanoseconds(info.st_mtim),
        .changedNs = nanoseconds(info.st_ctim)};
}

// Ends a helper that is still running; it holds nothing the game needs.
void endHelper(QProcess &helper)
{
    if (helper.state() != QProcess::NotRunning) {
        helper.kill();
        helper.waitForFinished();
    }
}

// The processor time of the children the game has waited for, in all.
std::int64_t childrenCpuNs()
{
    rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto ns
        = [](const timeval &time) { return std::int64_t {time.tv_sec} * 1'000'000'000 + time.tv_usec * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime); // NOLINT(cppcoreguidelines-pro-type-union-access): glibc's own type
}

// Why a helper that ended without answering gave up on the file. Qt tells
// no signal of a crash; a helper that had used up its processor time was
// ended by its limit.
std::string failureOf(const QProcess &helper, std::int64_t helperCpuNs)
{
    if (helper.exitStatus() == QProcess::CrashExit) {
        constexpr std::int64_t cpuLimitNs = std::int64_t {helper::cpuSeconds} * 1'000'000'000;
        if (helperCpuNs >= cpuLimitNs * 9 / 10)
            return std::string(helper::reason(helper::HelperFailure::OutOfProcessorTime));
        return std::string(helper::reason(helper::HelperFailure::Crashed));
    }
    return std::string(helper::reason(static_cast<helper::Status>(helper.exitCode())));
}

} // namespace

RevealPictureLoader::RevealPictureLoader(QString helperProgram) : m_helperProgram(std::move(helperProgram))
{
}

RevealPictureLoader::~RevealPictureLoader()
{
    if (m_waitingHelper)
        endHelper(*m_waitingHelper);
}

QString RevealPictureLoader::installedHelper()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" TAVROLO_HELPER_FROM_GAME);
}

void RevealPictureLoader::startHelperAheadFor(const std::vector<QByteArray> &fileNames, const QSize &box)
{
    if (m_waitingHelper && m_waitingHelper->state() != QProcess::NotRunning)
        return;
    const bool needed = std::any_of(fileNames.begin(), fileNames.end(), [&](const QByteArray &fileName) {
        const Look look = lookAt(fileName);
        return look.failure.empty() && kept(fileName, look, box) == nullptr;
    });
    if (needed)
        m_waitingHelper = startHelper();
}

RevealPictureLoader::Look RevealPictureLoader::lookAt(const QByteArray &fileName)
{
    // Read before the look: a file written after it has times no earlier than this.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    Look look;
    look.atNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    struct stat info { };
    const std::optional<helper::Status> refusal
        = ::stat(fileName.constData(), &info) == 0 ? helper::refusalOf(info) : helper::statusFromErrno(errno);
    if (refusal)
        look.failure = helper::reason(*refusal);
    else
        look.stamp = stampOf(info);
    return look;
}

const RevealPictureLoader::Kept *RevealPictureLoader::kept(
    const QByteArray &fileName, const Look &look, const QSize &box) const
{
    const Kept *found = m_kept.find(fileName.toStdString(), look.stamp);
    return found != nullptr && found->box == box ? found : nullptr;
}

std::unique_ptr<QProcess> RevealPictureLoader::startHelper() const
{
    auto helper = std::make_unique<QProcess>();
    helper->setProgram(m_helperProgram);
    // The decoders' own complaints would reach the player's terminal line by
    // line; the game says once, in its own words, what became of the file.
    helper->setStandardErrorFile(QProcess::nullDevice());
    helper->setChildProcessModifier(limitHelper);
    // It reads the file from the folder it starts in: the game's own.
    helper->start();
    return helper;
}

RevealPictureLoader::Loaded RevealPictureLoader::load(const QByteArray &fileName, const QSize &box)
{
    // A file that is not there, or not a regular file of a readable size,
    // needs no helper to say so.
    const Look look = lookAt(fileName);
    if (!look.failure.empty())
        return {{}, look.failure};
    if (const Kept *unchanged = kept(fileName, look, box))
        return unchanged->loaded;

    std::unique_ptr<QProcess> helper = std::move(m_waitingHelper);
    if (!helper || helper->state() == QProcess::NotRunning)
        helper = startHelper();
    if (!helper->waitForStarted(helper::deadlineMilliseconds)) {
        // Not the file's doing: the next reveal tries again.
        return {{}, helper::helperNotStarted(tavrolo::printableQuote(m_helperProgram.toStdString()))};
    }
    Loaded loaded = askHelper(*helper, fileName, box);
    endHelper(*helper);
    // A failure is kept too: a file that costs a helper its deadline costs it once.
    m_kept.keep(fileName.toStdString(), look.stamp, look.atNs, {box, loaded});
    return loaded;
}

RevealPictureLoader::Loaded RevealPictureLoader::askHelper(
    QProcess &helper, const QByteArray &fileName, const QSize &box) const
{
    // The game waits for no other child meanwhile: what its children used
    // from here to the helper's end is the helper's.
    const std::int64_t cpuBefore = childrenCpuNs();
    helper.write(helper::encodeRequest({box, fileName}));
    helper.closeWriteChannel();

    // No more than a picture the size of the box is taken from the helper.
    const qsizetype largestAnswer = helper::largestAnswerBytes(box);
    const QDeadlineTimer deadline(helper::deadlineMilliseconds);
    // waitForReadyRead gives up at the end of the answer, at the helper's end or at the deadline.
    QByteArray answer;
    while (answer.size() <= largestAnswer && helper.waitForReadyRead(int(deadline.remainingTime())))
        answer += helper.read(largestAnswer + 1 - answer.size());
    answer += helper.read(largestAnswer + 1 - answer.size());
    if (answer.size() <= largestAnswer)
        helper.waitForFinished(int(deadline.remainingTime()));
    if (helper.state() != QProcess::NotRunning) {
        if (answer.size() > largestAnswer)
            return {{}, std::string(helper::reason(helper::HelperFailure::AnswerTooLarge))};
        return {{}, std::string(helper::reason(helper::HelperFailure::PastTheDeadline))};
    }
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0)
        return {{}, failureOf(helper, childrenCpuNs() - cpuBefore)};
    QImage image = helper::decodeAnswer(answer, box);
    if (image.isNull())
        return {{}, std::string(helper::reason(helper::HelperFailure::AnswerNotWhole))};
    return {image, {}};
}
