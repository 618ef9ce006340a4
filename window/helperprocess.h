#ifndef TAVROLO_WINDOW_HELPERPROCESS_H
#define TAVROLO_WINDOW_HELPERPROCESS_H

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

#include <sys/types.h>

// A picture helper's process as the game holds it. It starts under its
// limits, in a process group and an environment of its own, and dies with the
// game; ending it ends everything it started. Its answer comes through a pipe
// of the game's own, which the game reads only once it has asked, and only
// as much as it asks for: a helper that writes early, or floods, fills the
// pipe and waits, and the game stays as small as ever.
class HelperProcess {
public:
    explicit HelperProcess(const QString &program);
    ~HelperProcess();
    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;
    HelperProcess(HelperProcess &&) = delete;
    HelperProcess &operator=(HelperProcess &&) = delete;

    [[nodiscard]] bool waitForStarted(int milliseconds);
    [[nodiscard]] bool running() const { return m_process.state() != QProcess::NotRunning; }

    // Sends the request, and closes the helper's input.
    void ask(const QByteArray &request, const QDeadlineTimer &deadline);
    // What the helper writes, until its end, more than `limit` bytes, or the deadline.
    [[nodiscard]] QByteArray readAnswer(qsizetype limit, const QDeadlineTimer &deadline);
    // Whether it has ended by the deadline; then its exit status and code are known.
    [[nodiscard]] bool waitForEnd(const QDeadlineTimer &deadline);
    [[nodiscard]] const QProcess &process() const { return m_process; }

    // Ends the helper and its process group, whatever they are doing.
    void end();

private:
    QProcess m_process;
    int m_answer = -1; // the pipe's end the game reads
    int m_ended = -1; // readable once the helper has ended (a pidfd), where the kernel has them
    pid_t m_group = 0; // the helper's process group, named by its first process
};

#endif
