#ifndef TAVROLO_BENCH_PROBE_H
#define TAVROLO_BENCH_PROBE_H

#include "task.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

class QWidget;

namespace bench {

// The steady clock in nanoseconds; every process on the machine reads the same one.
std::int64_t nanoseconds(Clock::time_point time);

// Watches a program's window and reports, one line per figure on standard
// output, what the benchmark driver reads:
//   first_paint_ns T
//   startup_peak_kib KIB
//   tick TURN K ARRIVED_NS DUE_NS
//   turn_ns TURN LENGTH_NS
//   measured WALL_NS CPU_NS WAKEUPS TICKS
//   paint WIDGET X,Y WIDTHxHEIGHT COUNT
//   thread NAME WAKEUPS
class Probe : public QObject {
public:
    Probe(const Task &task, QWidget *window);

    // A tick has just come: tick k of `turn`, due k periods after `turnStart`.
    // The tick tasks report it; a span being measured counts it.
    void tickArrived(int turn, int k, Clock::time_point turnStart);
    void recordTurn(int turn, Clock::time_point start, Clock::time_point end);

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

    bool m_measuring = false;
    int m_ticksMeasured = 0;
    std::int64_t m_wallNs = 0;
    std::int64_t m_cpuNs = 0;
    std::int64_t m_wakeups = 0;
    std::map<std::string, std::int64_t> m_threadWakeups;
    std::map<std::string, int> m_paints;

    Clock::time_point m_spanStart;
    std::int64_t m_spanCpuStart = 0;
    std::map<std::string, std::int64_t> m_spanThreadStart;
};

// Keeps the thread busy, as a stall of the machine would.
void holdUp();

} // namespace bench

#endif
