#include "helperprocess.h"

#include "picturelimits.h"

#include <QProcessEnvironment>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace reveal = tavrolo::reveal;

namespace {

// Runs in the new process, before the helper's program: only calls that are
// safe after fork. A helper that cannot be held to its limits does not run.
void prepareHelper(int answer, pid_t game)
{
    const auto refuse = [] { ::_exit(static_cast<int>(reveal::Status::NotLimited)); };
    // A group of its own, which the game ends whole; and it dies with the game.
    if (::setpgid(0, 0) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != game)
        refuse();
    // Processor time; no core dump or file left behind by a decoder that
    // crashes; and memory from the start, tightened once it is asked.
    const rlimit cpu {reveal::cpuSeconds, reveal::cpuSeconds + 1};
    const rlimit nothing {0, 0};
    const rlimit addressSpace {reveal::startAddressSpaceBytes, reveal::startAddressSpaceBytes};
    if (::setrlimit(RLIMIT_CPU, &cpu) != 0 || ::setrlimit(RLIMIT_CORE, &nothing) != 0
        || ::setrlimit(RLIMIT_FSIZE, &nothing) != 0 || ::setrlimit(RLIMIT_AS, &addressSpace) != 0)
        refuse();
    if (::dup2(answer, STDOUT_FILENO) != STDOUT_FILENO)
        refuse();
}

// Nothing of the player's environment reaches a decoder: no preloaded
// library, no display, no home.
QProcessEnvironment helperEnvironment()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

int openEndedSignal(pid_t process)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, process, 0));
#else
    static_cast<void>(process);
    return -1;
#endif
}

int milliseconds(const QDeadlineTimer &deadline)
{
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

HelperProcess::HelperProcess(const QString &program)
{
    std::array<int, 2> pipe {-1, -1};
    if (::pipe2(pipe.data(), O_CLOEXEC) != 0)
        return; // the helper does not start, and the reveal says so
    m_answer = pipe[0];
    ::fcntl(m_answer, F_SETFL, ::fcntl(m_answer, F_GETFL) | O_NONBLOCK);
    const int answerToWrite = pipe[1];
    const pid_t game = ::getpid();

    m_process.setProgram(program);
    m_process.setProcessEnvironment(helperEnvironment());
    // The decoders' own complaints would reach the player's terminal line by
    // line; the game says once, in its own words, what became of the file.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice()); // then the answer's pipe, in prepareHelper
    m_process.setChildProcessModifier([answerToWrite, game] { prepareHelper(answerToWrite, game); });
    // It reads the file from the folder it starts in: the game's own.
    m_process.start();
    ::close(answerToWrite);
    m_group = static_cast<pid_t>(m_process.processId());
    if (m_group > 0)
        m_ended = openEndedSignal(m_group);
}

HelperProcess::~HelperProcess()
{
    end();
    if (m_answer >= 0)
        ::close(m_answer);
    if (m_ended >= 0)
        ::close(m_ended);
}

bool HelperProcess::waitForStarted(int milliseconds)
{
    return m_answer >= 0 && m_process.waitForStarted(milliseconds);
}

void HelperProcess::ask(const QByteArray &request, const QDeadlineTimer &deadline)
{
    // What the helper wrote before it was asked is no answer: it is dropped.
    // The pipe holds no more than its size, so one pipe's worth takes it all.
    const int pipeBytes = ::fcntl(m_answer, F_GETPIPE_SZ);
    std::array<char, 4096> dropped {};
    for (int left = std::max(pipeBytes, 0); left > 0;) {
        const ssize_t got = ::read(m_answer, dropped.data(), dropped.size());
        if (got <= 0)
            break;
        left -= static_cast<int>(got);
    }
    m_process.write(request);
    m_process.waitForBytesWritten(milliseconds(deadline));
    m_process.closeWriteChannel();
}

QByteArray HelperProcess::readAnswer(qsizetype limit, const QDeadlineTimer &deadline)
{
    QByteArray answer;
    // Once the helper has ended, what it wrote is all there; a child it left
    // may hold the pipe open, so its end is not waited for.
    bool ended = false;
    while (answer.size() <= limit) {
        std::array<pollfd, 2> waits {{{m_answer, POLLIN, 0}, {m_ended, POLLIN, 0}}};
        const int ready = ended ? 1 : ::poll(waits.data(), m_ended >= 0 ? 2 : 1, milliseconds(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // the deadline
        ended = ended || (m_ended >= 0 && (waits[1].revents & POLLIN) != 0);
        const qsizetype had = answer.size();
        answer.resize(limit + 1);
        const ssize_t got = ::read(m_answer, answer.data() + had, static_cast<size_t>(limit + 1 - had));
        answer.resize(had + std::max<ssize_t>(got, 0));
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            break; // the end of what it wrote
        if (got < 0 && ended)
            break; // nothing more will come
    }
    return answer;
}

bool HelperProcess::waitForEnd(const QDeadlineTimer &deadline)
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(milliseconds(deadline));
}

void HelperProcess::end()
{
    // The group first, while the helper (alive, or not yet reaped) holds its number.
    if (m_group > 0)
        ::kill(-m_group, SIGKILL);
    m_group = 0;
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}
