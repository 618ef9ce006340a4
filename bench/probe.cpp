/*
 * Turns what happens inside a running program into figures on standard output. Two observers work
 * side by side: the application object times the delivery of each 20 ms timer event in the main
 * thread, and the probe, as an event filter on that object, sees paint events before they are
 * delivered. Running totals are never reset: starting a span takes snapshots of them, and stopping
 * it adds the differences to the probe's sums, so several spans build up one report. Starting and
 * stopping must therefore alternate, with the report last.
 */
#include "probe.h"
#include "threadwakeups.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <iostream>

#include <sys/resource.h>
#include <unistd.h>

namespace bench {

namespace {

using tavrolo::test::threadWakeups;

// CPU time in nanoseconds: CLOCK_PROCESS_CPUTIME_ID counts every thread of the
// process, those gone included; CLOCK_THREAD_CPUTIME_ID the calling thread.
std::int64_t cpuNs(clockid_t clock)
{
    timespec time {};
    clock_gettime(clock, &time);
    return std::int64_t {time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

rusage ownUsage()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

// Processor time of the process's threads and of the children it has waited for.
std::int64_t cpuWithChildrenNs()
{
    // The seconds are widened to 64 bits before the multiplication: 1 s and 250000 us give
    // 1250000000 ns.
    const auto ns
        = [](const timeval &time) { return std::int64_t {time.tv_sec} * 1'000'000'000 + time.tv_usec * 1000; };
    rusage children {};
    getrusage(RUSAGE_CHILDREN, &children);
    const rusage self = ownUsage();
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): glibc's own type
    return ns(self.ru_utime) + ns(self.ru_stime) + ns(children.ru_utime) + ns(children.ru_stime);
}

// The most memory the process has held so far.
long peakResidentKiB()
{
    // A high-water mark that never falls, so the moment of reading decides what it covers: read
    // late, it can no longer tell start-up's share.
    return ownUsage().ru_maxrss; // NOLINT(cppcoreguidelines-pro-type-union-access): glibc's own type
}

// Null unless the program's application object is a TimingApplication; measuring a span needs one.
TimingApplication *timingApplication()
{
    return dynamic_cast<TimingApplication *>(QCoreApplication::instance());
}

// A thread that waits and is woken again makes one voluntary context switch;
// this counts them for every thread of the process, those gone included.
std::int64_t processWakeups()
{
    return ownUsage().ru_nvcsw; // NOLINT(cppcoreguidelines-pro-type-union-access): glibc's own type
}

// A widget's name and the rectangle it paints, in the window's coordinates:
// "pb1 24,176 361x9".
std::string paintedPlace(QObject *watched, const QRect &rect)
{
    const auto *widget = qobject_cast<QWidget *>(watched);
    const QString name = watched->objectName().isEmpty() ? QString::fromLatin1(watched->metaObject()->className())
                                                         : watched->objectName();
    // A paint rectangle is in the widget's own coordinates: 0,0 in a child placed at 24,176
    // becomes 24,176. A receiver that is no widget keeps its own coordinates.
    const QPoint topLeft = widget ? widget->mapTo(widget->window(), rect.topLeft()) : rect.topLeft();
    return QStringLiteral("%1 %2,%3 %4x%5")
        .arg(name)
        .arg(topLeft.x())
        .arg(topLeft.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

// Cuts at the last slash, so "name/12" and "name/15" both give "name" and their counts add up;
// without a slash the whole text stays.
std::string threadName(const std::string &nameAndId)
{
    return nameAndId.substr(0, nameAndId.rfind('/'));
}

} // namespace

bool TimingApplication::notify(QObject *receiver, QEvent *event)
{
    constexpr int tickInterval = 20;
    if (event->type() == QEvent::Paint)
        ++m_paints;
    // Any QTimer with this interval counts as a tick; other events pass straight through, untimed.
    const auto *timer = event->type() == QEvent::Timer ? qobject_cast<QTimer *>(receiver) : nullptr;
    if (timer == nullptr || timer->interval() != tickInterval)
        return QApplication::notify(receiver, event);
    const std::int64_t paintsBefore = m_paints;
    const std::int64_t start = cpuNs(CLOCK_THREAD_CPUTIME_ID);
    const bool handled = QApplication::notify(receiver, event);
    // Only paints delivered while the tick was being handled make it a painting one. A repaint
    // that is merely posted arrives after this and leaves the tick among the quiet ones.
    TickCost &cost = m_paints > paintsBefore ? m_paintingTicks : m_quietTicks;
    cost.cpuNs += cpuNs(CLOCK_THREAD_CPUTIME_ID) - start;
    ++cost.ticks;
    return handled;
}

std::int64_t nanoseconds(Clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

Probe::Probe(const Task &task, QWidget *window) : m_task(task), m_window(window)
{
    qApp->installEventFilter(this);
    // Long enough for the game's first reveal to count in its peak memory.
    constexpr std::chrono::milliseconds startUpRun {1500};
    if (task.kind == Task::Kind::Startup)
        QTimer::singleShot(startUpRun, qApp, &QCoreApplication::quit);
    if (task.kind == Task::Kind::Session) {
        // The program's own threads: what its children took is the rest of its total.
        QTimer::singleShot(std::chrono::seconds(task.count), qApp, [this] {
            std::cout << "own_cpu_ns " << cpuNs(CLOCK_PROCESS_CPUTIME_ID) << '\n'
                      << "play_ns " << nanoseconds(Clock::now()) - nanoseconds(m_playStart) << ' '
                      << cpuWithChildrenNs() - m_playStartCpuNs << std::endl;
            QCoreApplication::quit();
        });
    }
}

void Probe::tickArrived(int turn, int k, Clock::time_point turnStart)
{
    const Clock::time_point arrived = Clock::now();
    if (m_task.kind == Task::Kind::Ticks || m_task.kind == Task::Kind::HoldUp || m_task.kind == Task::Kind::Changing) {
        // Due times are counted from the turn's start, not from the previous tick, so lateness
        // doesn't carry over: tick 3 is due 60 ms after the start however late tick 2 came.
        const Clock::time_point due = turnStart + k * std::chrono::milliseconds(20);
        std::cout << "tick " << turn << ' ' << k << ' ' << nanoseconds(arrived) << ' ' << nanoseconds(due) << '\n';
    }
    if (m_measuring)
        ++m_ticksMeasured;
    // Play starts with the first tick.
    if (m_task.kind == Task::Kind::Session && m_playStartCpuNs < 0) {
        m_playStart = arrived;
        m_playStartCpuNs = cpuWithChildrenNs();
    }
}

void Probe::recordTurn(int turn, Clock::time_point start, Clock::time_point end)
{
    std::cout << "turn_ns " << turn << ' ' << nanoseconds(end) - nanoseconds(start) << '\n';
}

void Probe::recordReveal(int turn, Clock::time_point revealTick)
{
    std::cout << "reveal_ns " << turn << ' ' << nanoseconds(Clock::now()) - nanoseconds(revealTick) << '\n';
}

void Probe::startMeasuring()
{
    m_measuring = true;
    m_spanStart = Clock::now();
    m_spanCpuStart = cpuNs(CLOCK_PROCESS_CPUTIME_ID);
    // A tick's cost is added only once its delivery returns. A span started inside a tick's
    // handler therefore includes that tick's cost, and one stopped inside a handler leaves that
    // tick's out.
    m_spanPaintingStart = timingApplication()->paintingTicks();
    m_spanQuietStart = timingApplication()->quietTicks();
    // Subtracting here and adding at the stop sums the spans without a separate start field: 100
    // to 130, then 200 to 215, leaves 45.
    m_wakeups -= processWakeups();
    m_spanThreadStart = threadWakeups();
}

void Probe::stopMeasuring()
{
    for (const auto &[thread, count] : threadWakeups()) {
        const auto start = m_spanThreadStart.find(thread);
        // A thread missing from the first snapshot began during the span, so its whole count
        // belongs to it.
        m_threadWakeups[threadName(thread)] += count - (start == m_spanThreadStart.end() ? 0 : start->second);
    }
    m_wakeups += processWakeups();
    m_cpuNs += cpuNs(CLOCK_PROCESS_CPUTIME_ID) - m_spanCpuStart;
    const auto addSince = [](TimingApplication::TickCost &total, const TimingApplication::TickCost &start,
                              const TimingApplication::TickCost &now) {
        total.cpuNs += now.cpuNs - start.cpuNs;
        total.ticks += now.ticks - start.ticks;
    };
    addSince(m_paintingTicks, m_spanPaintingStart, timingApplication()->paintingTicks());
    addSince(m_quietTicks, m_spanQuietStart, timingApplication()->quietTicks());
    m_wallNs += nanoseconds(Clock::now()) - nanoseconds(m_spanStart);
    m_measuring = false;
}

void Probe::measureRestAndQuit()
{
    constexpr std::chrono::seconds settle {1};
    // The first second is left out of the figures, so that what still runs after the last tick
    // doesn't count as rest.
    QTimer::singleShot(settle, this, [this] {
        startMeasuring();
        QTimer::singleShot(std::chrono::seconds(m_task.count), this, [this] {
            stopMeasuring();
            reportAndQuit();
        });
    });
}

void Probe::reportAndQuit()
{
    std::cout << "measured " << m_wallNs << ' ' << m_cpuNs << ' ' << m_wakeups << ' ' << m_ticksMeasured << '\n'
              << "tick_cpu painting " << m_paintingTicks.cpuNs << ' ' << m_paintingTicks.ticks << '\n'
              << "tick_cpu quiet " << m_quietTicks.cpuNs << ' ' << m_quietTicks.ticks << '\n';
    for (const auto &[widget, count] : m_paints)
        std::cout << "paint " << widget << ' ' << count << '\n';
    for (const auto &[thread, count] : m_threadWakeups)
        std::cout << "thread " << thread << ' ' << count << '\n';
    // The tick and turn lines end without a flush and may still be buffered here.
    std::cout.flush();
    QCoreApplication::quit();
}

bool Probe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        // Only the watched window's first paint counts, not a child's, and the time is taken
        // before the painting itself.
        if (watched == m_window && !m_painted) {
            m_painted = true;
            std::cout << "first_paint_ns " << nanoseconds(Clock::now()) << std::endl;
            // Start-up's own memory: the window shown, before the game's first reveal.
            constexpr std::chrono::milliseconds settle {200};
            QTimer::singleShot(
                settle, this, [] { std::cout << "startup_peak_kib " << peakResidentKiB() << std::endl; });
        }
        // The key holds place and size, so one widget painting two different rectangles gets two
        // counts.
        if (m_measuring)
            m_paints[paintedPlace(watched, dynamic_cast<QPaintEvent *>(event)->rect())]++;
    }
    // The base class lets the event through: the filter only watches.
    return QObject::eventFilter(watched, event);
}

void holdUp()
{
    // Spins instead of sleeping, so the thread uses processor time and delivers no events until
    // the end time is reached.
    const Clock::time_point end = Clock::now() + holdUpTime;
    while (Clock::now() < end) { }
}

} // namespace bench
