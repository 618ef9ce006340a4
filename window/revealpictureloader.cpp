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
#include <new>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reveal = tavrolo::reveal;

namespace {

std::int64_t nanoseconds(const timespec &time)
{
    return std::int64_t {time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

reveal::FileStamp stampOf(const struct stat &info)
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

// How a helper ended. Qt tells no signal of a crash; a helper that had used
// up its processor time was ended by its limit.
reveal::HelperEnd endOf(const QProcess &helper, std::int64_t helperCpuNs)
{
    if (helper.exitStatus() != QProcess::CrashExit)
        return reveal::HelperEnd::Exited;
    constexpr std::int64_t cpuLimitNs = std::int64_t {reveal::cpuSeconds} * 1'000'000'000;
    return helperCpuNs >= cpuLimitNs * 9 / 10 ? reveal::HelperEnd::OutOfProcessorTime : reveal::HelperEnd::Crashed;
}

// The game had no memory for what a helper sent: the machine's doing, which
// says nothing of the file, and the next reveal reads it again.
reveal::HelperGave<RevealPictureLoader::Loaded> noMemoryForThePicture()
{
    return {{{}, std::string(reveal::gameOutOfMemory)}, false};
}

// The box in Qt's terms, for the messages in Qt's types.
QSize qtSize(tavrolo::PixelSize box)
{
    return {static_cast<int>(box.width), static_cast<int>(box.height)};
}

} // namespace

RevealPictureLoader::RevealPictureLoader(QString helperProgram, int deadlineMilliseconds)
    : m_helperProgram(std::move(helperProgram)), m_deadlineMilliseconds(deadlineMilliseconds)
{
}

RevealPictureLoader::~RevealPictureLoader() = default;

QString RevealPictureLoader::installedHelper()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" TAVROLO_HELPER_FROM_GAME);
}

void RevealPictureLoader::startHelperAheadFor(const std::vector<std::string> &fileNames, tavrolo::PixelSize box)
{
    if (m_waitingHelper && m_waitingHelper->running())
        return;
    if (m_policy.anyNeedsHelper(
            fileNames, box, [](const std::string &name) { return lookAt(QByteArray::fromStdString(name)); }))
        m_waitingHelper = std::make_unique<HelperProcess>(m_helperProgram);
}

reveal::FileLook RevealPictureLoader::lookAt(const QByteArray &fileName)
{
    // Read before the look: a file written after it has times no earlier than this.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    reveal::FileLook look;
    look.atNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    struct stat info { };
    look.refusal = ::stat(fileName.constData(), &info) == 0 ? reveal::refusalOf(info) : reveal::statusFromErrno(errno);
    if (!look.refusal)
        look.stamp = stampOf(info);
    return look;
}

RevealPictureLoader::Loaded RevealPictureLoader::load(const std::string &name, tavrolo::PixelSize box)
{
    const QByteArray fileName = QByteArray::fromStdString(name);
    return m_policy.reveal(name, lookAt(fileName), box, [&] {
        std::unique_ptr<HelperProcess> helper = std::move(m_waitingHelper);
        if (!helper || !helper->running())
            helper = std::make_unique<HelperProcess>(m_helperProgram);
        if (!helper->waitForStarted(reveal::startBudgetMilliseconds(m_deadlineMilliseconds))) {
            const std::string notStarted
                = reveal::helperNotStarted(tavrolo::printableQuote(m_helperProgram.toStdString()));
            return reveal::HelperGave<Loaded> {{{}, notStarted}, false};
        }
        reveal::HelperGave<Loaded> gave;
        try {
            gave = askHelper(*helper, fileName, qtSize(box));
        } catch (const std::bad_alloc &) {
            gave = noMemoryForThePicture(); // the room for the answer
        }
        helper->end();
        return gave;
    });
}

reveal::HelperGave<RevealPictureLoader::Loaded> RevealPictureLoader::askHelper(
    HelperProcess &helper, const QByteArray &fileName, const QSize &box) const
{
    const auto failed = [](std::string_view why) { return reveal::HelperGave<Loaded> {{{}, std::string(why)}}; };
    // The game waits for no other child meanwhile: what its children used
    // from here to the helper's end is the helper's.
    const std::int64_t cpuBefore = childrenCpuNs();
    const QDeadlineTimer deadline(m_deadlineMilliseconds);
    helper.ask(reveal::encodeRequest({box, fileName}), deadline);

    // No more than a picture the size of the box is taken from the helper.
    const qsizetype largestAnswer = reveal::largestAnswerBytes(box);
    const QByteArray answer = helper.readAnswer(largestAnswer, deadline);
    if (answer.size() > largestAnswer)
        return failed(reveal::reason(reveal::HelperFailure::AnswerTooLarge));
    if (!helper.waitForEnd(deadline))
        return failed(reveal::pastTheDeadline(m_deadlineMilliseconds));
    const QProcess &process = helper.process();
    const reveal::AnswerRead read
        = reveal::readAnswer(std::string_view(answer.constData(), static_cast<std::size_t>(answer.size())),
            {static_cast<std::uint32_t>(box.width()), static_cast<std::uint32_t>(box.height())},
            endOf(process, childrenCpuNs() - cpuBefore), process.exitCode());
    if (!read.decoded.picture)
        return {{{}, read.decoded.failure}, read.aboutTheFile};
    // The answer is whole: a picture that cannot be made of it is for want of the game's own memory.
    QImage image = reveal::decodeAnswer(answer, box);
    if (image.isNull())
        return noMemoryForThePicture();
    return {{image, {}}};
}
