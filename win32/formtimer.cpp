#include "formtimer.h"

#include "windowserror.h"

#include <algorithm>
#include <array>

namespace {

// Windows 10 1803 and later; older headers do not name it.
constexpr DWORD highResolutionTimer = 0x00000002; // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

} // namespace

FormTimer::FormTimer(Kind kind) : m_driven(kind == Kind::Driven)
{
    if (kind == Kind::HighResolution)
        m_timer = KernelHandle(CreateWaitableTimerExW(nullptr, nullptr, highResolutionTimer, TIMER_ALL_ACCESS));
    if (!m_timer) {
        // Older Windows refuse the flag: a plain timer keeps 1 ms only with the system's resolution raised.
        m_systemResolution.raised = timeBeginPeriod(1) == TIMERR_NOERROR;
        m_timer = KernelHandle(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
    }
    if (!m_timer)
        throwLastError("cannot create the game's timer");
    m_quit = KernelHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_quit)
        throwLastError("cannot create the game's timer");
}

FormTimer::~FormTimer()
{
    if (m_poster.joinable()) {
        SetEvent(m_quit.get());
        m_poster.join();
    }
}

void FormTimer::postTicksTo(HWND window, UINT message)
{
    if (m_poster.joinable())
        return;
    m_poster = std::thread([window, message, timer = m_timer.get(), quit = m_quit.get()] {
        const std::array<HANDLE, 2> signals {quit, timer};
        // One post for each time the timer falls due: it is re-armed only by the tick that takes it.
        while (WaitForMultipleObjects(signals.size(), signals.data(), FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
            PostMessageW(window, message, 0, 0);
    });
}

void FormTimer::setInterval(int milliseconds)
{
    const std::chrono::milliseconds interval {milliseconds};
    if (interval != m_interval)
        stop(); // a new interval counts from now
    m_interval = interval;
    startOrStop();
}

void FormTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    startOrStop();
}

void FormTimer::startOrStop()
{
    if (!m_enabled || m_interval.count() <= 0)
        stop();
    else if (!m_running) {
        m_running = true;
        m_rescheduled = true;
        m_due = Clock::now() + m_interval;
        arm();
    }
}

void FormTimer::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_rescheduled = true;
    CancelWaitableTimer(m_timer.get());
}

// Each deadline counts from the last, so a tick a little late does not delay
// the next; one late by a whole interval or more starts the schedule again
// from then. A tick that stops or starts the timer has set its own schedule.
//
// A post can be stale: the timer stopped, or started anew, after it was sent.
// Only one whose deadline has come is a tick; any other re-arms the timer for
// the deadline that stands, so that a timer that fell due a hair early by the
// steady clock still ticks.
void FormTimer::fire()
{
    if (!m_running)
        return;
    if (m_driven) {
        if (m_onTick)
            m_onTick();
        return;
    }
    if (Clock::now() < m_due) {
        arm();
        return;
    }
    m_rescheduled = false;
    if (m_onTick)
        m_onTick();
    if (!m_running || m_rescheduled)
        return;
    m_due += m_interval;
    const Clock::time_point now = Clock::now();
    if (m_due <= now)
        m_due = now + m_interval;
    arm();
}

void FormTimer::arm()
{
    if (m_driven)
        return; // its driver posts the ticks
    // A negative due time is relative, in units of 100 ns.
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(m_due - Clock::now());
    LARGE_INTEGER due {};
    due.QuadPart = -std::max<LONGLONG>(1, wait.count() / 100);
    if (SetWaitableTimer(m_timer.get(), &due, 0, nullptr, nullptr, FALSE) == 0)
        throwLastError("cannot set the game's timer");
}
