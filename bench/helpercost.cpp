// What a picture helper costs: for each reveal, the time from the game's
// request to the picture in hand (with a helper started ahead, as the game
// starts one), and the processor time the helper used in all, its start-up
// included, counted from outside as its parent's children's time; and what
// making the sandbox ready and entering it cost, in a process of its own.
//
//   tavrolo_bench_helpercost [HELPER [ROUNDS]]    run in a folder with pugno.bmp
//
// HELPER is the game's own helper when none is given: pass an older build's to
// compare.

#include "revealpictureloader.h"
#include "sandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double childrenCpuMs()
{
    rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &time) { return double(time.tv_sec) * 1000 + double(time.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

// Microseconds that making the sandbox ready and entering it take, in a
// child that ends straight after.
std::array<double, 2> sandboxMicroseconds()
{
    std::array<double, 2> both {-1, -1};
    std::array<int, 2> pipe {-1, -1};
    if (::pipe(pipe.data()) != 0)
        return both;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], STDERR_FILENO); // the sandbox lets a helper write only to its answer and its errors
        const auto start = std::chrono::steady_clock::now();
        tavrolo::picturehelper::Sandbox sandbox; // made ready at the helper's start-up
        const auto ready = std::chrono::steady_clock::now();
        if (!sandbox.enter())
            ::_exit(1); // no figure for walls that could not be put up
        const double readyUs = std::chrono::duration<double, std::micro>(ready - start).count();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - ready).count();
        const std::array<double, 2> measured {readyUs, us};
        static_cast<void>(::write(STDERR_FILENO, measured.data(), sizeof(measured)));
        ::_exit(0);
    }
    ::close(pipe[1]);
    static_cast<void>(::read(pipe[0], both.data(), sizeof(both)));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return both;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString helper = arguments.value(1, QStringLiteral(TAVROLO_PICTURE_HELPER));
    const int rounds = arguments.value(2, QStringLiteral("30")).toInt();

    std::vector<double> revealMs;
    std::vector<double> helperCpuMs;
    std::vector<double> sandboxReadyUs;
    std::vector<double> sandboxUs;
    for (int round = 0; round < rounds; ++round) {
        const double cpuBefore = childrenCpuMs();
        {
            RevealPictureLoader loader(helper); // nothing kept from round to round
            loader.startHelperAheadFor({"pugno.bmp"}, {131, 117});
            QThread::msleep(200); // the game's lead: ten ticks
            QElapsedTimer reveal;
            reveal.start();
            if (loader.load("pugno.bmp", {131, 117}).picture.isNull()) {
                std::fprintf(stderr, "helpercost: the helper gave no picture\n");
                return 1;
            }
            revealMs.push_back(double(reveal.nsecsElapsed()) / 1e6);
        }
        helperCpuMs.push_back(childrenCpuMs() - cpuBefore);
        const std::array<double, 2> sandbox = sandboxMicroseconds();
        sandboxReadyUs.push_back(sandbox[0]);
        sandboxUs.push_back(sandbox[1]);
    }
    std::printf("helper %s, %d rounds (medians)\n", qPrintable(helper), rounds);
    std::printf("reveal, request to picture: %.2f ms\n", median(revealMs));
    std::printf("helper processor time, start-up and reveal: %.2f ms\n", median(helperCpuMs));
    std::printf("making the sandbox ready (at start-up): %.0f us\n", median(sandboxReadyUs));
    std::printf("entering the sandbox (at the reveal): %.0f us\n", median(sandboxUs));
    return 0;
}
