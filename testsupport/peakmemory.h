#ifndef TAVROLO_TESTSUPPORT_PEAKMEMORY_H
#define TAVROLO_TESTSUPPORT_PEAKMEMORY_H

#include <QByteArray>
#include <QFile>
#include <QString>

// The test process's peak resident memory, as the kernel counts it, and a way
// to start counting it again: to compare one reveal's peak with another's.
namespace tavrolo::test {

// Since it was last reset, in KiB; -1 if it cannot be read.
inline qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the count again from the present; empty when done, otherwise why not.
// A count that was not reset runs from the process's start, so a check that
// relies on the reset must fail with this reason rather than measure from there.
[[nodiscard]] inline QString resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || clearRefs.write("5") != 1)
        return QStringLiteral("cannot reset the peak memory mark in %1: %2")
            .arg(clearRefs.fileName(), clearRefs.errorString());
    return {};
}

} // namespace tavrolo::test

#endif
