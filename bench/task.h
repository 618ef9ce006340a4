#ifndef TAVROLO_BENCH_TASK_H
#define TAVROLO_BENCH_TASK_H

#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

// What a benchmarked program is asked to do, from its command line:
//   startup        show the window, report its first paint and the memory
//                  held just after it, run 1.5 s, quit
//   ticks N        play N turns, reporting when each tick came and was due
//   holdup N       the same, but the 10th tick of each turn keeps the thread 27 ms
//   play N         play N turns after the first, measuring the cost of filling the bar
//   rest S         let the bar fill once and stop, then measure S seconds at rest
//   handler N      with the window hidden, call the tick's handler directly for
//                  N turns and time it, the reveals left out
//   looks          (the game only) take a screenshot of the bar at each value,
//                  then of Qt's own progress bar in its place, and compare them
//   session S      play for S seconds, reveals and boxes included, and quit
//   changing N     (the game only) play N turns, writing every reveal picture
//                  anew each time a box closes, reporting each reveal's time
struct Task {
    enum class Kind { Startup, Ticks, HoldUp, Play, Rest, Handler, Looks, Session, Changing } kind = Kind::Startup;
    int count = 0; // turns, or seconds at rest

    static Task fromArguments(int argc, char *argv[]);
};

// The tick that the hold-up task holds back, and for how long: longer than a
// tick, so the next tick is late, and the one after shows whether the
// schedule was kept.
constexpr int heldTick = 10;
constexpr std::chrono::milliseconds holdUpTime {27};

} // namespace bench

#endif
