#ifndef TAVROLO_BENCH_PROBE_H
#define TAVROLO_BENCH_PROBE_H

#include "task.h"

#include <QApplication>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

class QWidget;

namespace bench {

// The steady clock in nanoseconds; every process on the machine reads the same one.
std::int64_t nanoseconds(Clock::time_point time);

// The program's application object: it also times, in the main thread's own
// CPU time, each 20 ms timer event it delivers, which is a tick with all that
// the tick does at once, the bar's repaint included.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override;

    // CPU time and count of the ticks that repainted something, and of those that did not.
    struct TickCost {
        std::int64_t cpuNs = 0;
        std::int64_t ticks = 0;
    };
    [[nodiscard]] TickCost paintingTicks() const { return m_paintingTicks; }
    [[nodiscard]] TickCost quietTicks() const { return m_quietTicks; }

private:
    TickCost m_paintingTicks;
    TickCost m_quietTicks;
    std::int64_t m_paints = 0;
};

// Watches a program's window and reports, one line per figure on standard
// output, what the benchmark driver reads:
//   first_paint_ns T
//   own_cpu_ns NS          (session) the process's own threads, at its end
//   play_ns WALL_NS CPU_NS (session) from the first tick to the end: its threads
//                          and the children it waited for
//   startup_peak_kib KIB
//   tick TURN K ARRIVED_NS DUE_NS
//   turn_ns TURN LENGTH_NS
//   reveal_ns TURN NS
//   measured WALL_NS CPU_NS WAKEUPS TICKS
//   tick_cpu painting|quiet CPU_NS TICKS
//   paint WIDGET X,Y WIDTHxHEIGHT COUNT
//   thread NAME WAKEUPS
//   handler_ns TOTAL_NS CALLS
class Probe : public QObject {
public:
    Probe(const Task &task, QWidget *window);

    // A tick has just come: tick k of `turn`, due k periods after `turnStart`.
    // The tick tasks report it; a span being measured counts it.
    void tickArrived(int turn, int k, Clock::time_point turnStart);
    void recordTurn(int turn, Clock::time_point start, Clock::time_point end);
    // The outcome box is up: the time since the tick that filled the bar.
    void recordReveal(int turn, Clock::time_point revealTick);

    // Measures the CPU time and wake-ups of all threads and the widgets painted
    // between the two calls; may be called for several spans, which add up.
    void startMeasuring();
    void stopMeasuring();
    // Reports what was measured and ends the program.
    void reportAndQuit();
    // Once the program has come to rest: waits a second, measures the rest
    // task's seconds, reports and ends the program.
    void measureRestAndQuit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Task m_task;
    QWidget *m_window;
    bool m_painted = false;
    Clock::time_point m_playStart; // the session's first tick
    std::int64_t m_playStartCpuNs = -1;

    bool m_measuring = false;
    int m_ticksMeasured = 0;
    std::int64_t m_wallNs = 0;
    std::int64_t m_cpuNs = 0;
    std::int64_t m_wakeups = 0;
    std::map<std::string, std::int64_t> m_threadWakeups;
    std::map<std::string, int> m_paints;

    Clock::time_point m_spanStart;
    std::int64_t m_spanCpuStart = 0;
    TimingApplication::TickCost m_paintingTicks;
    TimingApplication::TickCost m_quietTicks;
    TimingApplication::TickCost m_spanPaintingStart;
    TimingApplication::TickCost m_spanQuietStart;
    std::map<std::string, std::int64_t> m_spanThreadStart;
};

// Keeps the thread busy, as a stall of the machine would.
void holdUp();

} // namespace bench

#endif
