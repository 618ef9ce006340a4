#include "revealpictureloader.h"

#include "helperprocess.h"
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

RevealPictureLoader::~RevealPictureLoader() = default;

QString RevealPictureLoader::installedHelper()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" TAVROLO_HELPER_FROM_GAME);
}

void RevealPictureLoader::startHelperAheadFor(const std::vector<QByteArray> &fileNames, const QSize &box)
{
    if (m_waitingHelper && m_waitingHelper->running())
        return;
    const bool needed = std::any_of(fileNames.begin(), fileNames.end(), [&](const QByteArray &fileName) {
        const Look look = lookAt(fileName);
        return look.failure.empty() && kept(fileName, look, box) == nullptr;
    });
    if (needed)
        m_waitingHelper = std::make_unique<HelperProcess>(m_helperProgram);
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

RevealPictureLoader::Loaded RevealPictureLoader::load(const QByteArray &fileName, const QSize &box)
{
    // A file that is not there, or not a regular file of a readable size,
    // needs no helper to say so.
    const Look look = lookAt(fileName);
    if (!look.failure.empty())
        return {{}, look.failure};
    if (const Kept *unchanged = kept(fileName, look, box))
        return unchanged->loaded;

    std::unique_ptr<HelperProcess> helper = std::move(m_waitingHelper);
    if (!helper || !helper->running())
        helper = std::make_unique<HelperProcess>(m_helperProgram);
    if (!helper->waitForStarted(helper::deadlineMilliseconds)) {
        // Not the file's doing: the next reveal tries again.
        return {{}, helper::helperNotStarted(tavrolo::printableQuote(m_helperProgram.toStdString()))};
    }
    Loaded loaded = askHelper(*helper, fileName, box);
    helper->end();
    // A failure is kept too: a file that costs a helper its deadline costs it once.
    m_kept.keep(fileName.toStdString(), look.stamp, look.atNs, {box, loaded});
    return loaded;
}

RevealPictureLoader::Loaded RevealPictureLoader::askHelper(
    HelperProcess &helper, const QByteArray &fileName, const QSize &box) const
{
    // The game waits for no other child meanwhile: what its children used
    // from here to the helper's end is the helper's.
    const std::int64_t cpuBefore = childrenCpuNs();
    const QDeadlineTimer deadline(helper::deadlineMilliseconds);
    helper.ask(helper::encodeRequest({box, fileName}), deadline);

    // No more than a picture the size of the box is taken from the helper.
    const qsizetype largestAnswer = helper::largestAnswerBytes(box);
    const QByteArray answer = helper.readAnswer(largestAnswer, deadline);
    if (answer.size() > largestAnswer)
        return {{}, std::string(helper::reason(helper::HelperFailure::AnswerTooLarge))};
    if (!helper.waitForEnd(deadline))
        return {{}, std::string(helper::reason(helper::HelperFailure::PastTheDeadline))};
    const QProcess &process = helper.process();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {{}, failureOf(process, childrenCpuNs() - cpuBefore)};
    QImage image = helper::decodeAnswer(answer, box);
    if (image.isNull())
        return {{}, std::string(helper::reason(helper::HelperFailure::AnswerNotWhole))};
    return {image, {}};
}
