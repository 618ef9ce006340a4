#ifndef TAVROLO_WIN32_FORMTIMER_H
#define TAVROLO_WIN32_FORMTIMER_H

#include "kernelhandle.h"
#include "tickschedule.h"

#include <timeapi.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <thread>

// The window's timer, on the game's schedule (tickschedule.h).
//
// SetTimer's messages come on the system's clock tick (15.6 ms by default),
// so a 20 ms SetTimer ticks every 31 ms. This timer is a waitable timer: a
// high-resolution one where Windows has them (Windows 10 1803 and later),
// otherwise a plain one with the system's timer resolution raised to 1 ms for
// as long as the game runs. A thread of its own waits on it and posts each
// tick to the window, so that whichever message loop runs on the window's
// thread delivers it: the game's, a menu's, a move or size loop's, a box's.
// The window hands each posted tick back to fire(), on its own thread.
class FormTimer {
public:
    enum class Kind {
        HighResolution, // where Windows has one; else the plain kind
        Plain, // always, as on older Windows (for the tests)
        // No clock: each posted tick is one while the timer runs, for a driver
        // that plays as fast as the game can (a long game's test).
        Driven,
    };

    explicit FormTimer(Kind kind = Kind::HighResolution);
    ~FormTimer();
    FormTimer(const FormTimer &) = delete;
    FormTimer &operator=(const FormTimer &) = delete;
    FormTimer(FormTimer &&) = delete;
    FormTimer &operator=(FormTimer &&) = delete;

    // Posts each due tick to `window` as `message`; until then none is told.
    void postTicksTo(HWND window, UINT message);

    void setInterval(int milliseconds);
    void setEnabled(bool enabled);

    void onTick(std::function<void()> handler) { m_onTick = std::move(handler); }

    // A posted tick, on the window's thread: runs the handler if a tick is due.
    void fire();

private:
    // Arms the timer for the schedule's next deadline, or cancels it.
    void follow();

    // The system's resolution is raised before the timer is made, and put back after it is closed.
    struct SystemResolution {
        bool raised = false;
        ~SystemResolution()
        {
            if (raised)
                timeEndPeriod(1);
        }
        SystemResolution() = default;
        SystemResolution(const SystemResolution &) = delete;
        SystemResolution &operator=(const SystemResolution &) = delete;
        SystemResolution(SystemResolution &&) = delete;
        SystemResolution &operator=(SystemResolution &&) = delete;
    };
    SystemResolution m_systemResolution;
    KernelHandle m_timer;
    KernelHandle m_quit; // tells the posting thread to end
    std::thread m_poster;
    bool m_driven = false;
    tavrolo::TickSchedule m_schedule;
    std::function<void()> m_onTick;
};

#endif
