#ifndef TAVROLO_TESTS_THREADWAKEUPS_H
#define TAVROLO_TESTS_THREADWAKEUPS_H

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <map>
#include <string>

#include <unistd.h>

namespace tavrolo::test {

// How often each live thread of this process has waited and been woken again
// (its voluntary context switches), keyed by "name/id"; the main thread is "main".
inline std::map<std::string, std::int64_t> threadWakeups()
{
    std::map<std::string, std::int64_t> wakeups;
    const QString self = QString::number(getpid());
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(id + QStringLiteral("/comm")));
        QFile status(tasks.filePath(id + QStringLiteral("/status")));
        if (!comm.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue; // the thread has just ended
        const QString name = id == self ? QStringLiteral("main") : QString::fromUtf8(comm.readAll().trimmed());
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                wakeups[(name + QLatin1Char('/') + id).toStdString()]
                    = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return wakeups;
}

} // namespace tavrolo::test

#endif
