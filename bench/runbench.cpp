// Runs the game's window and the bare reference window in turn, several times
// each, and prints their figures side by side as Markdown tables. It passes or
// fails nothing: the figures and their targets go in the README.
//
//   xvfb-run -a build/bench/tavrolo_bench [--quick] [--turn-cost] [LABEL]
//
// --quick runs each benchmark once and briefly, to show that they all work;
// --turn-cost runs only the ticks' accuracy, the reveals and a whole run's cost.

#include "task.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <map>
#include <numeric>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The nominal gap between ticks. heldTick() takes it off the hold-up to find how late the
// following tick must come.
constexpr double tickMs = 20;

// One run of a benchmarked program: what it printed, when it was started, how
// much memory it held at most, and the processor time it and every process
// it started and waited for used in all.
struct Run {
    std::vector<std::vector<std::string>> lines; // each split into words
    // Both times are this process's readings of CLOCK_MONOTONIC, before the fork and after the
    // wait. startUp() subtracts startedNs from a time the child printed, so the child has to
    // report times on that same clock.
    std::int64_t startedNs = 0;
    std::int64_t endedNs = 0;
    long peakResidentKiB = 0;
    double cpuMs = 0; // its own and its children's

    // Copies the lines whose first word is `key`, in the order they were printed, and gives an
    // empty list when there are none. Callers read the other words with at(), so a line that is
    // too short throws and ends the benchmark through main()'s handler.
    [[nodiscard]] std::vector<std::vector<std::string>> find(std::string_view key) const
    {
        std::vector<std::vector<std::string>> found;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
            [key](const auto &words) { return !words.empty() && words.front() == key; });
        return found;
    }
};

// CLOCK_MONOTONIC is not moved when the wall clock is set, and it is common to all processes, so
// its readings can be compared between parent and child.
std::int64_t monotonicNs()
{
    timespec time {};
    clock_gettime(CLOCK_MONOTONIC, &time);
    // The seconds are widened to 64 bits before the multiplication, since even 3 s is
    // 3,000,000,000 ns, more than a signed 32-bit number holds.
    return std::int64_t {time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

// Splits on any run of white space. A blank line gives an empty vector, which is why Run::find()
// tests for empty before it looks at the first word.
std::vector<std::string> words(const std::string &line)
{
    std::istringstream stream(line);
    std::vector<std::string> split;
    for (std::string word; stream >> word;)
        split.push_back(word);
    return split;
}

// Starts `program` with `arguments`, reads what it prints and waits for it.
Run run(const std::string &program, const std::vector<std::string> &arguments)
{
    // The first argument is the program's own path, by convention. `argv` will hold pointers into
    // these strings, so `all` must not grow or go away before execv() has used them.
    std::vector<std::string> all {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    argv.reserve(all.size() + 1);
    for (std::string &argument : all)
        argv.push_back(argument.data());
    // execv() finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    // Element 0 is the end to read from and element 1 the end to write to. The pipe must exist
    // before the fork so that both processes have it.
    std::array<int, 2> output {};
    if (pipe(output.data()) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    Run result;
    // Taken before the fork, so that the time to create and load the process counts towards the
    // start-up figure.
    result.startedNs = monotonicNs();
    const pid_t child = fork();
    if (child < 0)
        throw std::system_error(errno, std::generic_category(), "fork");
    if (child == 0) {
        // The child's standard output becomes the pipe. Its standard error is left alone, so its
        // messages appear among this program's own.
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        execv(program.c_str(), argv.data());
        // Reached only if execv() failed. _exit() skips the exit handlers and the flushing of
        // buffers copied from the parent, which could otherwise print pending output twice. The
        // parent then sees a failed run.
        _exit(127);
    }
    // The parent has to give up its own copy of the writing end, or read() below would wait for
    // ever for an end of file.
    close(output[1]);

    std::string text;
    std::array<char, 4096> buffer {};
    // The pipe is emptied before the wait: a child that filled it would block in its write, and a
    // parent already waiting for it to exit would block too. Pieces can end in mid-line, so the
    // text is split into lines only once it is whole.
    for (ssize_t got = 0; (got = read(output[0], buffer.data(), buffer.size())) > 0;)
        text.append(buffer.data(), static_cast<std::size_t>(got));
    close(output[0]);

    int status = 0;
    rusage usage {};
    // Linux counts in `usage` the child's own time and that of every process it waited for.
    if (wait4(child, &status, 0, &usage) != child)
        throw std::system_error(errno, std::generic_category(), "wait4");
    // Read after the wait, so the run's length includes the child's shutting down.
    result.endedNs = monotonicNs();
    // For example, 1 s and 250,000 µs give 1250 ms.
    const auto ms = [](const timeval &time) {
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
    };
    result.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime); // NOLINT(cppcoreguidelines-pro-type-union-access)
    // A death by signal counts as a failure, as does any exit code but 0. The number in the
    // message is the raw wait status, with the exit code in its second byte: a program that could
    // not be started, code 127, shows as 32512.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(program + " failed (status " + std::to_string(status) + ")");
    result.peakResidentKiB = usage.ru_maxrss; // NOLINT(cppcoreguidelines-pro-type-union-access): glibc's own type

    // Only a successful run gets here, so the tables are not built from the partial output of one
    // that failed.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        result.lines.push_back(words(line));
    return result;
}

// Nearest-rank percentile: it returns one of the values and does not interpolate. The median of 15
// values has rank ceil(7.5) = 8, index 7; the median of 2 is the lower one; a fraction of 1 gives
// the maximum. `fraction` must be above 0, or the rank has no index. The vector is taken by value
// because it is sorted here.
double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values.at(std::min(index, values.size() - 1));
}

// With no values the result is NAN rather than a division by zero on purpose unnoticed; fixed()
// prints it as a dash.
double mean(const std::vector<double> &values)
{
    return values.empty() ? NAN
                          : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The one place where a missing figure becomes a dash. The functions above return NAN for no data,
// and it passes through arithmetic unchanged until it is printed here.
std::string fixed(double value, int decimals)
{
    if (std::isnan(value))
        return "—";
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// A reference of zero or NAN fails the comparison and gives a dash; a NAN from the game gets its
// dash from fixed().
std::string ratio(double game, double reference)
{
    return reference > 0 ? fixed(game / reference, 2) : "—";
}

// The two programs, run alternately: the game first in even rounds, the reference in odd ones.
struct Programs {
    std::string game;
    std::string reference;

    // Adds one run of each program per round to the two vectors. Changing the order spreads slow
    // drifts of the machine, and any gain from going second, over both programs. run() waits for
    // its child, so the two do not compete for the processor. A failed run throws and ends the
    // series.
    void alternate(int rounds, const std::vector<std::string> &task, std::vector<Run> &gameRuns,
        std::vector<Run> &referenceRuns) const
    {
        for (int round = 0; round < rounds; ++round) {
            if (round % 2 == 0) {
                gameRuns.push_back(run(game, task));
                referenceRuns.push_back(run(reference, task));
            } else {
                referenceRuns.push_back(run(reference, task));
                gameRuns.push_back(run(game, task));
            }
        }
    }
};

// What the tick lines of some runs say.
struct TickFigures {
    // Arrival minus due time, one value for each tick of every run.
    std::vector<double> latenessMs;
    // Gaps between neighbouring ticks of one turn, so there are fewer of these than of the
    // lateness values.
    std::vector<double> periodsMs;
    std::map<int, std::vector<double>> latenessByTickMs; // by the tick's place in its turn
};

// Reads lines of the form "tick turn place arrived due", the last two in nanoseconds. A tick that
// arrived at 40,200,000 and was due at 40,000,000 is 0.2 ms late. The runs are pooled, so each
// tick weighs the same whichever run it came from.
TickFigures tickFigures(const std::vector<Run> &runs)
{
    TickFigures figures;
    for (const Run &oneRun : runs) {
        // Reset for each run, so that no period is measured from the last tick of one process to
        // the first of the next. No turn matches -1, so a run's first tick gives no period.
        int lastTurn = -1;
        int lastK = -1;
        double lastArrivedMs = 0;
        for (const auto &line : oneRun.find("tick")) {
            const int turn = std::stoi(line.at(1));
            const int k = std::stoi(line.at(2));
            const double arrivedMs = static_cast<double>(std::stoll(line.at(3))) / 1e6;
            const double lateness = arrivedMs - static_cast<double>(std::stoll(line.at(4))) / 1e6;
            figures.latenessMs.push_back(lateness);
            figures.latenessByTickMs[k].push_back(lateness);
            // A period counts only between direct neighbours in the same turn. The pause between
            // two turns, or the gap left by an absent tick, would otherwise distort the mean.
            if (turn == lastTurn && k == lastK + 1)
                figures.periodsMs.push_back(arrivedMs - lastArrivedMs);
            lastTurn = turn;
            lastK = k;
            lastArrivedMs = arrivedMs;
        }
    }
    return figures;
}

// Appends each turn's length in ms, turn 0 to `first` and the others to `later`. They are kept
// apart because they are judged against different ideals, 1000 and 980 ms.
void turnLengths(const std::vector<Run> &runs, std::vector<double> &first, std::vector<double> &later)
{
    for (const Run &oneRun : runs) {
        for (const auto &line : oneRun.find("turn_ns"))
            (line.at(1) == "0" ? first : later).push_back(static_cast<double>(std::stoll(line.at(2))) / 1e6);
    }
}

// Gives the range and the larger of the two distances from `ideal`. For 979.50 to 981.20 ms
// against 980, the distances are 0.50 and 1.20, so the worst is 1.20 ms off.
std::string lengths(const std::vector<double> &values, double ideal)
{
    // This must come first: the iterators found below may be dereferenced only if there is at
    // least one value.
    if (values.empty())
        return "—";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double worst = std::max(std::abs(*low - ideal), std::abs(*high - ideal));
    return fixed(*low, 2) + " to " + fixed(*high, 2) + " ms (worst " + fixed(worst, 2) + " ms off, "
        + std::to_string(values.size()) + " turns)";
}

// One series of "ticks" runs supplies the period, lateness, turn and first two reveal rows. The
// last reveal row needs a further series, by the game alone.
void tickAccuracy(const Programs &programs, int rounds, int turns)
{
    std::vector<Run> game;
    std::vector<Run> reference;
    programs.alternate(rounds, {"ticks", std::to_string(turns)}, game, reference);
    const TickFigures ours = tickFigures(game);
    const TickFigures floor = tickFigures(reference);

    std::cout << "### Tick accuracy (" << rounds << " runs of " << turns << " turns each)\n\n"
              << "| Figure | Game | Reference | Ratio | Target |\n|---|---|---|---|---|\n";
    std::cout << "| mean tick period | " << fixed(mean(ours.periodsMs), 4) << " ms | "
              << fixed(mean(floor.periodsMs), 4) << " ms | | within 0.01 ms of 20 ms |\n";
    // Prints the same percentile for both programs, with their ratio. A fraction of 1.00 picks the
    // greatest lateness.
    const auto latenessRow = [&](const char *name, double fraction, const char *target) {
        const double game = percentile(ours.latenessMs, fraction);
        const double bare = percentile(floor.latenessMs, fraction);
        std::cout << "| lateness " << name << " | " << fixed(game, 3) << " ms | " << fixed(bare, 3) << " ms | "
                  << ratio(game, bare) << " | " << target << " |\n";
    };
    latenessRow("p50", 0.50, "≤ 1 ms");
    latenessRow("p99", 0.99, "≤ the reference's");
    latenessRow("max", 1.00, "");
    std::vector<double> first;
    std::vector<double> later;
    turnLengths(game, first, later);
    std::cout << "| first turn, from the load | " << lengths(first, 1000) << " | | | 1000 ms ± 3 (idle), ± 5 (busy) |\n"
              << "| later turns, from the box's close | " << lengths(later, 980)
              << " | | | 980 ms ± 3 (idle), ± 5 (busy) |\n";
    // The first three turns read the three pictures for the first time; the
    // pictures of later turns are kept.
    const auto reveals = [](const std::vector<Run> &runs, int fromTurn, int toTurn) {
        // The range includes `fromTurn` but not `toTurn`: 0 and 3 take turns 0, 1 and 2. With the
        // 2 turns of --quick, the range from 3 to 2 is empty, and its row shows dashes and 0
        // reveals.
        std::vector<double> ms;
        for (const Run &oneRun : runs) {
            for (const auto &line : oneRun.find("reveal_ns")) {
                const int turn = std::stoi(line.at(1));
                if (turn >= fromTurn && turn < toTurn)
                    ms.push_back(static_cast<double>(std::stoll(line.at(2))) / 1e6);
            }
        }
        return ms;
    };
    // Kept apart from `game`, whose reveals would otherwise mix with these in one median. There is
    // no series for the reference, which has no reveals.
    std::vector<Run> changing;
    changing.reserve(static_cast<std::size_t>(rounds));
    for (int round = 0; round < rounds; ++round)
        changing.push_back(run(programs.game, {"changing", std::to_string(turns)}));
    const auto revealRow = [](const char *what, const std::vector<double> &ms) {
        std::cout << "| reveal, from the tick that fills the bar to the box, 131 × 117 bitmap " << what << " | median "
                  << fixed(percentile(ms, 0.5), 2) << " ms, max " << fixed(percentile(ms, 1.0), 2) << " ms ("
                  << ms.size() << " reveals) | | | < 16 ms at the median |\n";
    };
    revealRow("read for the first time", reveals(game, 0, 3));
    revealRow("kept from an earlier turn", reveals(game, 3, turns));
    // Turn 0 is left out because no turn comes before it.
    revealRow("written anew since the last turn", reveals(changing, 1, turns));
    std::cout << '\n';
}

// Shows whether a late tick delays the ones after it. The tick right after the held one must wait,
// but the second after it should be as punctual as any, and the turn as long as usual.
void heldTick(const Programs &programs, int turns)
{
    const Run game = run(programs.game, {"holdup", std::to_string(turns)});
    const TickFigures figures = tickFigures({game});
    std::vector<double> first;
    std::vector<double> later;
    turnLengths({game}, first, later);
    constexpr int held = bench::heldTick;
    const auto lateness = [&](int k) {
        // Looked up with find(), as `figures` is const; a place in the turn for which no tick was
        // reported prints a dash.
        const auto ticks = figures.latenessByTickMs.find(k);
        return ticks == figures.latenessByTickMs.end() ? "—" : fixed(mean(ticks->second), 3) + " ms";
    };
    // The next tick falls due 20 ms into the hold-up, so it is late by the rest. A hold-up of 50
    // ms, for example, would make it 30 ms late.
    const auto overrun = std::to_string(bench::holdUpTime.count() - static_cast<int>(tickMs)) + " ms";
    std::cout << "### Tick " << held << " of each turn held up " << bench::holdUpTime.count() << " ms (" << turns
              << " turns, game only)\n\n"
              << "| Figure | Game | Target |\n|---|---|---|\n"
              << "| lateness of tick " << held + 1 << " | " << lateness(held + 1) << " | about " << overrun
              << ": it waits for the hold-up |\n"
              << "| lateness of tick " << held + 2 << " | " << lateness(held + 2)
              << " | as any tick: the schedule is kept, not moved " << overrun << " |\n"
              << "| later turns | " << lengths(later, 980) << " | 980 ms, as without the hold-up |\n\n";
}

// At `scale` both programs draw for that device pixel ratio: the game draws its
// pictures anew for it, the reference upscales nothing at all.
void startUp(const Programs &programs, int rounds, const char *scale)
{
    std::vector<Run> game;
    std::vector<Run> reference;
    // Set in this process because run() passes on its environment through the fork. It replaces
    // any value the caller had set, and it is removed after the series so that the later
    // benchmarks are not scaled.
    setenv("QT_SCALE_FACTOR", scale, 1); // the programs inherit it
    programs.alternate(rounds, {"startup"}, game, reference);
    unsetenv("QT_SCALE_FACTOR");
    // The child prints the moment of its first paint as a clock reading, not a duration, so each
    // run's own start has to be taken off.
    const auto toFirstPaint = [](const std::vector<Run> &runs) {
        std::vector<double> ms;
        for (const Run &oneRun : runs) {
            for (const auto &line : oneRun.find("first_paint_ns"))
                ms.push_back(static_cast<double>(std::stoll(line.at(1)) - oneRun.startedNs) / 1e6);
        }
        return ms;
    };
    // This peak is the one the child reported itself while running. The next function uses the
    // kernel's figure for the whole run, which also covers whatever came later.
    const auto startUpPeakMiB = [](const std::vector<Run> &runs) {
        std::vector<double> mib;
        for (const Run &oneRun : runs) {
            for (const auto &line : oneRun.find("startup_peak_kib"))
                mib.push_back(std::stod(line.at(1)) / 1024);
        }
        return mib;
    };
    const auto wholeRunPeakMiB = [](const std::vector<Run> &runs) {
        std::vector<double> mib;
        mib.reserve(runs.size());
        for (const Run &oneRun : runs)
            mib.push_back(static_cast<double>(oneRun.peakResidentKiB) / 1024);
        return mib;
    };
    // Medians keep one slow or swollen run from moving the figure; of 15 runs, the eighth in order
    // is taken.
    const double gameStart = percentile(toFirstPaint(game), 0.5);
    const double bareStart = percentile(toFirstPaint(reference), 0.5);
    const double gameMemory = percentile(startUpPeakMiB(game), 0.5);
    const double bareMemory = percentile(startUpPeakMiB(reference), 0.5);
    const double gameRunMemory = percentile(wholeRunPeakMiB(game), 0.5);
    const double bareRunMemory = percentile(wholeRunPeakMiB(reference), 0.5);
    std::cout << "### Start-up and memory at device pixel ratio " << scale << " (medians of " << rounds
              << " runs each)\n\n"
              << "| Figure | Game | Reference | Ratio | Target |\n|---|---|---|---|---|\n"
              << "| process start to first paint | " << fixed(gameStart, 1) << " ms | " << fixed(bareStart, 1)
              << " ms | " << ratio(gameStart, bareStart) << " | ≤ 1.10 |\n"
              << "| peak resident memory, to 0.2 s after the first paint | " << fixed(gameMemory, 1) << " MiB | "
              << fixed(bareMemory, 1) << " MiB | " << ratio(gameMemory, bareMemory) << " | ≤ 1.10 |\n"
              << "| peak resident memory over 1.5 s, the game's first reveal and box included | "
              << fixed(gameRunMemory, 1) << " MiB | " << fixed(bareRunMemory, 1) << " MiB | "
              << ratio(gameRunMemory, bareRunMemory) << " | |\n\n";
}

// The sums of the "measured" lines, and the paints and thread wake-ups, over some runs.
struct Cost {
    // These are plain sums. Rates are worked out from them afterwards, so a longer run weighs more
    // than a shorter one.
    double wallS = 0;
    double cpuMs = 0;
    double wakeups = 0;
    double ticks = 0;
    std::map<std::string, std::pair<double, double>> tickCpu; // painting or quiet: CPU ms, ticks
    std::map<std::string, double> paints;
    std::map<std::string, double> threadWakeups;
};

// The words between a line's key and its count: a thread's name may have spaces.
std::string nameOf(const std::vector<std::string> &line)
{
    std::string name;
    // Leaves out the first word, the key, and the last, the count: "thread Some name 12" gives
    // "Some name". Writing i + 1 < size() rather than subtracting from the size also copes with an
    // empty line, where the subtraction would wrap round.
    for (std::size_t i = 1; i + 1 < line.size(); ++i)
        name += (name.empty() ? "" : " ") + line[i];
    return name;
}

// Pools the lines of all the given runs; withSpread() in playAndRest() also calls it with a single
// run. The "measured" lines hold wall time and CPU time in nanoseconds, then wake-ups and ticks.
// Names seen for the first time start from zero, as operator[] creates them.
Cost cost(const std::vector<Run> &runs)
{
    Cost total;
    for (const Run &oneRun : runs) {
        for (const auto &line : oneRun.find("measured")) {
            total.wallS += static_cast<double>(std::stoll(line.at(1))) / 1e9;
            total.cpuMs += static_cast<double>(std::stoll(line.at(2))) / 1e6;
            total.wakeups += static_cast<double>(std::stoll(line.at(3)));
            total.ticks += static_cast<double>(std::stoll(line.at(4)));
        }
        for (const auto &line : oneRun.find("tick_cpu")) {
            total.tickCpu[line.at(1)].first += static_cast<double>(std::stoll(line.at(2))) / 1e6;
            total.tickCpu[line.at(1)].second += static_cast<double>(std::stoll(line.at(3)));
        }
        for (const auto &line : oneRun.find("paint"))
            total.paints[nameOf(line)] += std::stod(line.back());
        for (const auto &line : oneRun.find("thread"))
            total.threadWakeups[nameOf(line)] += std::stod(line.back());
    }
    return total;
}

// A paint count of 98 over 49 ticks prints as 2.00. The map is sorted by name, so the order of the
// list does not vary from run to run.
std::string perTick(const std::map<std::string, double> &paints, double ticks)
{
    std::string text;
    for (const auto &[widget, count] : paints)
        text += (text.empty() ? "" : ", ") + widget + " " + fixed(count / ticks, 2);
    return text.empty() ? "none" : text;
}

// As perTick(), but with whole counts, for the runs at rest, which are not measured by the tick.
std::string counts(const std::map<std::string, double> &wakeups)
{
    std::string text;
    for (const auto &[thread, count] : wakeups)
        text += (text.empty() ? "" : ", ") + thread + " " + fixed(count, 0);
    return text.empty() ? "none" : text;
}

// Processor time over a whole run of play, start-up and every reveal included,
// counting every process the program started and waited for.
void session(const Programs &programs, int rounds, int seconds)
{
    std::vector<Run> game;
    std::vector<Run> reference;
    programs.alternate(rounds, {"session", std::to_string(seconds)}, game, reference);
    // Per cent of one core over the run's own length.
    const auto share = [](const Run &oneRun) {
        // Milliseconds per second, divided by 10, are per cent: 2000 ms of CPU over a 20 s run is
        // 200 / 20 = 10%. With several threads or children it can pass 100.
        return oneRun.cpuMs / 10 / (static_cast<double>(oneRun.endedNs - oneRun.startedNs) / 1e9);
    };
    // What is left of the run's share once the program's own CPU time is taken off. If the program
    // used 1500 of 2000 ms itself, the helpers have a quarter of the share, 2.5 of 10%. Without an
    // "own_cpu_ns" line the result is NAN; it is written as a double because NAN alone is a float,
    // and a lambda's returns must agree in type.
    const auto helpersShare = [&share](const Run &oneRun) {
        const auto own = oneRun.find("own_cpu_ns");
        if (own.empty())
            return double {NAN};
        return share(oneRun) * (1 - static_cast<double>(std::stoll(own.front().at(1))) / 1e6 / oneRun.cpuMs);
    };
    // Returns the median twice, as a number for the ratio and as text with the lowest and highest
    // run. It needs at least one run, since the iterators are dereferenced unchecked.
    const auto withSpread = [](const std::vector<Run> &runs, const auto &figure) {
        std::vector<double> perRun;
        perRun.reserve(runs.size());
        for (const Run &oneRun : runs)
            perRun.push_back(figure(oneRun));
        const auto [low, high] = std::minmax_element(perRun.begin(), perRun.end());
        return std::pair(percentile(perRun, 0.5),
            fixed(percentile(perRun, 0.5), 2) + " (" + fixed(*low, 2) + "–" + fixed(*high, 2) + ")");
    };
    // From the first tick, by the program's own count of itself and its children.
    const auto playShare = [](const Run &oneRun) {
        const auto play = oneRun.find("play_ns");
        if (play.empty())
            return double {NAN};
        // The line holds wall time, then CPU time, both in nanoseconds. Dividing the CPU time by
        // 1e7 turns it into ms and then per cent at once: 400,000,000 ns over 20 s is 40 / 20 =
        // 2%.
        return static_cast<double>(std::stoll(play.front().at(2))) / 1e7
            / (static_cast<double>(std::stoll(play.front().at(1))) / 1e9);
    };
    const auto [gamePlay, gamePlayText] = withSpread(game, playShare);
    const auto [barePlay, barePlayText] = withSpread(reference, playShare);
    const auto [gameShare, gameText] = withSpread(game, share);
    const auto [bareShare, bareText] = withSpread(reference, share);
    std::cout << "### A whole run of play, " << seconds << " s, each box closed at once (medians of " << rounds
              << " runs each)\n\n"
              << "| Figure | Game | Reference | Ratio | Target |\n|---|---|---|---|---|\n"
              << "| CPU per second of play, from the first tick, all threads and child processes, % of a core | "
              << gamePlayText << " | " << barePlayText << " | " << ratio(gamePlay, barePlay) << " | ≤ 1.0 |\n"
              << "| CPU over the whole run, start-up included, all threads and child processes, % of a core | "
              << gameText << " | " << bareText << " | " << ratio(gameShare, bareShare) << " | |\n"
              << "| the same, the game's picture helpers alone | " << withSpread(game, helpersShare).second
              << " | | | |\n\n";
}

// Screenshots of the bar at every value, as the game shows it and as Qt's own
// progress bar shows it in its place.
void compareLooks(const Programs &programs)
{
    const Run looks = run(programs.game, {"looks"});
    const auto found = looks.find("looks");
    // Without this line there is nothing to report, so the benchmark fails instead of printing an
    // empty section. Its first number is how many values looked identical, its second how many
    // were compared.
    if (found.empty())
        throw std::runtime_error("the game reported no looks");
    std::cout << "### The bar's looks\n\nScreenshots of the bar at each of its " << found.front().at(2)
              << " values, as the game shows it and as Qt's own progress bar shows it in its place: "
              << found.front().at(1) << " identical.\n\n";
}

// Runs three separate series, one each for direct calls of the handler, for play and for rest, and
// puts them into a single table. Nothing is printed until all three are done.
void playAndRest(const Programs &programs, int rounds, int turns, int restSeconds, int handlerTurns)
{
    std::vector<Run> gameHandler;
    std::vector<Run> referenceHandler;
    programs.alternate(rounds, {"handler", std::to_string(handlerTurns)}, gameHandler, referenceHandler);
    // Divides the total time by the total number of calls, so a run counts by its calls. The
    // reference makes 48 calls for each turn asked for.
    const auto handlerNs = [](const std::vector<Run> &runs) {
        double totalNs = 0;
        double calls = 0;
        for (const Run &oneRun : runs) {
            for (const auto &line : oneRun.find("handler_ns")) {
                totalNs += std::stod(line.at(1));
                calls += std::stod(line.at(2));
            }
        }
        return totalNs / calls;
    };

    std::vector<Run> gamePlay;
    std::vector<Run> referencePlay;
    programs.alternate(rounds, {"play", std::to_string(turns)}, gamePlay, referencePlay);
    std::vector<Run> gameRest;
    std::vector<Run> referenceRest;
    programs.alternate(rounds, {"rest", std::to_string(restSeconds)}, gameRest, referenceRest);

    // The ratio columns are worked out from these pooled sums, and so agree with the figures that
    // withSpread() prints before its brackets.
    const Cost ours = cost(gamePlay);
    const Cost floor = cost(referencePlay);
    const Cost oursAtRest = cost(gameRest);
    const Cost floorAtRest = cost(referenceRest);
    const auto cpuShare = [](const Cost &c) { return c.cpuMs / 10 / c.wallS; }; // per cent of one core
    const auto wakeupRate = [](const Cost &c) { return c.wakeups / c.wallS; };
    const auto wakeupsPerTick = [](const Cost &c) { return c.wakeups / c.ticks; };
    // Each thread's wake-ups per tick, from the "thread" lines of the play runs.
    const auto byThread = [](const Cost &c) {
        std::string text;
        for (const auto &[thread, count] : c.threadWakeups)
            text += (text.empty() ? "" : ", ") + thread + " " + fixed(count / c.ticks, 2);
        return text.empty() ? std::string("none") : text;
    };
    const auto mainCpuPerTick = [](const Cost &c) {
        // Adds up the painting and quiet ticks before dividing, so the result is the average over
        // all ticks, not the average of the two kinds. A total of 4 ms over 200 ticks is 20 µs.
        double cpuMs = 0;
        double ticks = 0;
        for (const auto &[kind, costAndTicks] : c.tickCpu) {
            cpuMs += costAndTicks.first;
            ticks += costAndTicks.second;
        }
        return cpuMs * 1000 / ticks;
    };
    // µs of the main thread's CPU per tick, for ticks that repaint and for those that do not.
    const auto tickCpu = [](const std::string &kind) {
        // Returns a function that withSpread() can apply to any Cost. `kind` is captured by value
        // because the parameter is gone by the time that function is called. A kind with no ticks
        // gives NAN, and so a dash.
        return [kind](const Cost &c) {
            const auto found = c.tickCpu.find(kind);
            return found == c.tickCpu.end() ? NAN : found->second.first * 1000 / found->second.second;
        };
    };
    const auto paintingTick = tickCpu("painting");
    const auto quietTick = tickCpu("quiet");
    // The figure over all runs, and in brackets its lowest and highest in one run.
    const auto withSpread = [](const std::vector<Run> &runs, const auto &figure, int decimals) {
        std::vector<double> perRun;
        perRun.reserve(runs.size());
        for (const Run &oneRun : runs)
            perRun.push_back(figure(cost({oneRun})));
        const auto [low, high] = std::minmax_element(perRun.begin(), perRun.end());
        // The leading figure comes from the pooled runs, not from the mean of the per-run figures.
        // With 100 wake-ups in 50 ticks and 100 in 100, it is 200 / 150 = 1.33, while the single
        // runs give 2.00 and 1.00.
        return fixed(figure(cost(runs)), decimals) + " (" + fixed(*low, decimals) + "–" + fixed(*high, decimals) + ")";
    };

    // The rows at rest use wall time or plain counts, because the reference's timer is stopped
    // then and there are no ticks to divide by.
    std::cout << "### Cost in play and at rest (" << rounds << " runs each)\n\n"
              << "| Figure | Game | Reference | Ratio | Target |\n|---|---|---|---|---|\n"
              << "| CPU while the bar fills, all threads, % of a core | " << withSpread(gamePlay, cpuShare, 2) << " | "
              << withSpread(referencePlay, cpuShare, 2) << " | " << ratio(cpuShare(ours), cpuShare(floor))
              << " | ≤ 1.0 |\n"
              << "| wake-ups per second while the bar fills, all threads | " << withSpread(gamePlay, wakeupRate, 0)
              << " | " << withSpread(referencePlay, wakeupRate, 0) << " | "
              << ratio(wakeupRate(ours), wakeupRate(floor)) << " | |\n"
              << "| wake-ups per tick while the bar fills, all threads | " << withSpread(gamePlay, wakeupsPerTick, 2)
              << " | " << withSpread(referencePlay, wakeupsPerTick, 2) << " | "
              << ratio(wakeupsPerTick(ours), wakeupsPerTick(floor)) << " | game ≤ 1.5 |\n"
              << "| wake-ups per tick while the bar fills, by thread | " << byThread(ours) << " | " << byThread(floor)
              << " | | |\n"
              << "| main thread's CPU per tick, all ticks | " << withSpread(gamePlay, mainCpuPerTick, 1) << " µs | "
              << withSpread(referencePlay, mainCpuPerTick, 1) << " µs | "
              << ratio(mainCpuPerTick(ours), mainCpuPerTick(floor)) << " | ≤ 0.5 |\n"
              << "| main thread's CPU for a tick that repaints the bar | " << withSpread(gamePlay, paintingTick, 1)
              << " µs | " << withSpread(referencePlay, paintingTick, 1) << " µs | "
              << ratio(paintingTick(ours), paintingTick(floor)) << " | ≤ 1.0 |\n"
              << "| main thread's CPU for a tick that does not | " << withSpread(gamePlay, quietTick, 1) << " µs | "
              << withSpread(referencePlay, quietTick, 1) << " µs | " << ratio(quietTick(ours), quietTick(floor))
              << " | ≤ 1.0 |\n"
              << "| a tick on a hidden window, called directly: handler and bar, no painting | "
              << fixed(handlerNs(gameHandler) / 1000, 2) << " µs | " << fixed(handlerNs(referenceHandler) / 1000, 2)
              << " µs | " << ratio(handlerNs(gameHandler), handlerNs(referenceHandler)) << " | |\n"
              << "| widgets painted per tick | " << perTick(ours.paints, ours.ticks) << " | "
              << perTick(floor.paints, floor.ticks) << " | | the bar only |\n"
              << "| CPU at rest, all threads, % of a core | " << fixed(cpuShare(oursAtRest), 3) << " | "
              << fixed(cpuShare(floorAtRest), 3) << " | | |\n"
              << "| wake-ups at rest, by thread, in " << fixed(oursAtRest.wallS, 0) << " s | "
              << counts(oursAtRest.threadWakeups) << " | " << counts(floorAtRest.threadWakeups)
              << " | | none of our own: main wakes once per run, for the probe's timer that ends it |\n\n";
}

// Runs the sections one after another, so that no benchmark disturbs the next. The full tick
// accuracy run needs more than 3 turns for its row of kept pictures to have any values.
void runBenchmarks(const Programs &programs, bool quick, bool turnCostOnly)
{
    tickAccuracy(programs, quick ? 1 : 3, quick ? 2 : 10);
    if (!turnCostOnly) {
        heldTick(programs, quick ? 2 : 5);
        // Each scale is a series of its own: 15 rounds of two programs come to 30 processes per
        // scale.
        for (const char *scale : {"1", "2"})
            startUp(programs, quick ? 1 : 15, scale);
        playAndRest(programs, quick ? 1 : 6, quick ? 1 : 8, quick ? 1 : 5, quick ? 2 : 200);
    }
    session(programs, quick ? 1 : 6, quick ? 3 : 20);
    if (!turnCostOnly)
        compareLooks(programs);
}

} // namespace

int main(int argc, char *argv[])
{
    // subspan(1) below skips the program's name and needs `argc` to be at least 1.
    const std::span arguments(argv, static_cast<std::size_t>(argc));
    bool quick = false;
    bool turnCostOnly = false;
    // Any argument that is not one of the two flags replaces this heading, and the last such
    // argument wins.
    std::string label = "this machine";
    for (const std::string_view argument : arguments.subspan(1)) {
        if (argument == "--quick")
            quick = true;
        else if (argument == "--turn-cost")
            turnCostOnly = true;
        else
            label = argument;
    }

    // The game reads the computer's hands from the folder it is started in.
    if (chdir(TAVROLO_SAMPLES_DIR) != 0) {
        std::cerr << "tavrolo_bench: cannot enter the sample pictures' folder " << TAVROLO_SAMPLES_DIR << '\n';
        return 1;
    }
    // The paths come from the build. They are used after the change of folder, so a relative path
    // would be looked up from the samples' folder.
    const Programs programs {TAVROLO_BENCH_GAME, TAVROLO_BENCH_REFERENCE};
    // Each section prints its table as it finishes, so those already written stay in the output
    // when a later run fails. The exit code tells only whether the programs ran, not whether the
    // targets were met.
    try {
        std::cout << "## " << label << "\n\n";
        runBenchmarks(programs, quick, turnCostOnly);
    } catch (const std::exception &error) {
        std::cerr << "tavrolo_bench: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
