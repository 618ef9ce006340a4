// The bare reference window, watched by the benchmark probe as the game is.
// It has no turns: its ticks are due on one schedule from the timer's start,
// and its "turns" are runs of 49 ticks, as long as the game's later turns.

#include "probe.h"
#include "referencewindow.h"

#include <QApplication>

#include <iostream>
#include <stdexcept>

namespace {

using bench::Clock;
using bench::Task;

constexpr int ticksPerTurn = 49;
constexpr int firstTurnTicks = 50;

} // namespace

int main(int argc, char *argv[])
{
    bench::TimingApplication app(argc, argv);
    Task task;
    try {
        task = Task::fromArguments(argc, argv);
    } catch (const std::exception &error) {
        std::cerr << error.what() << '\n';
        return 2;
    }

    ReferenceWindow window;
    bench::Probe probe(task, &window);
    if (task.kind == Task::Kind::Handler) {
        // The game's turns but the reveals: 49 ticks each, timed one by one.
        std::int64_t totalNs = 0;
        const int calls = task.count * (ticksPerTurn - 1);
        for (int call = 0; call < calls; ++call) {
            const Clock::time_point callStart = Clock::now();
            window.step();
            totalNs += bench::nanoseconds(Clock::now()) - bench::nanoseconds(callStart);
        }
        std::cout << "handler_ns " << totalNs << ' ' << calls << std::endl;
        return 0;
    }
    const Clock::time_point start = Clock::now();
    QObject::connect(&window, &ReferenceWindow::ticked, &window, [&](int tick) {
        probe.tickArrived(0, tick, start);
        const int lastTick = firstTurnTicks + ticksPerTurn * (task.count - 1);
        switch (task.kind) {
        case Task::Kind::Startup:
        case Task::Kind::Handler:
        case Task::Kind::Session: // ends by the probe's clock
        case Task::Kind::Changing:
        case Task::Kind::Looks: break; // the game's bar is compared with Qt's within the game's own run
        case Task::Kind::Ticks:
        case Task::Kind::HoldUp:
            if (tick == lastTick)
                probe.reportAndQuit();
            break;
        case Task::Kind::Play:
            // The same span as the game's: after its first turn, for `count` turns.
            if (tick == firstTurnTicks)
                probe.startMeasuring();
            if (tick == lastTick + ticksPerTurn) {
                probe.stopMeasuring();
                probe.reportAndQuit();
            }
            break;
        case Task::Kind::Rest:
            // At rest as the game is when a reveal finds no choice: the bar full, the timer stopped.
            if (tick == firstTurnTicks) {
                window.timer().stop();
                probe.measureRestAndQuit();
            }
            break;
        }
    });
    window.timer().start();
    window.show();
    return QApplication::exec();
}
