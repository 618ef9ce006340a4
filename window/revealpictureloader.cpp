#include "revealpictureloader.h"

#include "pictureprotocol.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSize>

#include <csignal>
#include <cstring>
#include <string.h>
#include <sys/resource.h>

namespace helper = tavrolo::picturehelper;

namespace {

// The limits the helper starts under: processor time, and no core dump or
// file left behind by a decoder that crashes. Runs in the new process, before
// the helper's program; setrlimit is safe to call there.
void limitHelper()
{
    const rlimit cpu {helper::cpuSeconds, helper::cpuSeconds + 1};
    const rlimit nothing {0, 0};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::setrlimit(RLIMIT_CORE, &nothing);
    ::setrlimit(RLIMIT_FSIZE, &nothing);
}

std::string quoted(const QString &text)
{
    return '"' + text.toStdString() + '"';
}

// Why a helper that ended without answering gave up on the file.
std::string failureOf(const QProcess &helper)
{
    if (helper.exitStatus() == QProcess::CrashExit) {
        const int signal = helper.exitCode();
        if (signal == SIGXCPU || signal == SIGKILL)
            return "decoding it took longer than the picture helper may take";
        return "decoding it made the picture helper crash (" + std::string(::strsignal(signal)) + ")";
    }
    const auto status = static_cast<helper::Status>(helper.exitCode());
    const std::string_view reason = helper::reason(status);
    return std::string(reason);
}

// The pixels the helper sent, if they are a whole picture no larger than the box.
QImage pictureFrom(const QByteArray &answer, const QSize &box)
{
    QDataStream stream(answer);
    quint32 width = 0;
    quint32 height = 0;
    stream >> width >> height;
    constexpr qsizetype headerBytes = 2 * sizeof(quint32);
    if (stream.status() != QDataStream::Ok || width == 0 || height == 0 || width > quint32(box.width())
        || height > quint32(box.height()) || answer.size() != headerBytes + qsizetype(width) * height * 4)
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), answer.constData() + headerBytes + qsizetype(y) * width * 4, width * 4);
    return image;
}

} // namespace

RevealPictureLoader::RevealPictureLoader(QString helperProgram) : m_helperProgram(std::move(helperProgram))
{
}

RevealPictureLoader::~RevealPictureLoader()
{
    if (m_waitingHelper && m_waitingHelper->state() != QProcess::NotRunning) {
        m_waitingHelper->kill();
        m_waitingHelper->waitForFinished();
    }
}

QString RevealPictureLoader::installedHelper()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" TAVROLO_HELPER_FROM_GAME);
}

void RevealPictureLoader::startHelperAhead()
{
    if (!m_waitingHelper || m_waitingHelper->state() == QProcess::NotRunning)
        m_waitingHelper = startHelper();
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

RevealPictureLoader::Loaded RevealPictureLoader::load(const QString &fileName, const QSize &box)
{
    std::unique_ptr<QProcess> helper = std::move(m_waitingHelper);
    if (!helper || helper->state() == QProcess::NotRunning)
        helper = startHelper();
    Loaded loaded = askHelper(*helper, fileName, box);
    if (helper->state() != QProcess::NotRunning) {
        helper->kill();
        helper->waitForFinished();
    }
    return loaded;
}

RevealPictureLoader::Loaded RevealPictureLoader::askHelper(
    QProcess &helper, const QString &fileName, const QSize &box) const
{
    if (!helper.waitForStarted(helper::deadlineMilliseconds))
        return {{}, "the picture helper " + quoted(m_helperProgram) + " could not be started"};

    QByteArray request;
    QDataStream stream(&request, QIODevice::WriteOnly);
    stream << quint32(box.width()) << quint32(box.height());
    request += QFile::encodeName(fileName);
    helper.write(request);
    helper.closeWriteChannel();

    // No more than a picture the size of the box is taken from the helper.
    const qsizetype largestAnswer = 2 * qsizetype(sizeof(quint32)) + qsizetype(box.width()) * box.height() * 4;
    const QDeadlineTimer deadline(helper::deadlineMilliseconds);
    QByteArray answer;
    while (helper.state() != QProcess::NotRunning && !deadline.hasExpired() && answer.size() <= largestAnswer) {
        helper.waitForReadyRead(int(deadline.remainingTime()));
        answer += helper.read(largestAnswer + 1 - answer.size());
    }
    answer += helper.read(largestAnswer + 1 - answer.size());
    if (helper.state() != QProcess::NotRunning) {
        if (answer.size() > largestAnswer)
            return {{}, "the picture helper answered with more than a picture the size of the box"};
        return {{}, "decoding it took longer than " + std::to_string(helper::deadlineMilliseconds) + " ms"};
    }
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0)
        return {{}, failureOf(helper)};
    QImage image = pictureFrom(answer, box);
    if (image.isNull())
        return {{}, "the picture helper's answer was not a whole picture"};
    return {image, {}};
}
