#include "formtimer.h"

#include <timeapi.h>

#include "windowserror.h"
#include <algorithm>

namespace {

// Windows 10 1803 and later; older headers do not name it.
constexpr DWORD highResolutionTimer = 0x00000002; // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

} // namespace

FormTimer::FormTimer()
{
    m_timer = CreateWaitableTimerExW(nullptr, nullptr, highResolutionTimer, TIMER_ALL_ACCESS);
    if (m_timer == nullptr) {
        // Older Windows refuse the flag: a plain timer keeps 1 ms only with the system's resolution raised.
        timeBeginPeriod(1);
        m_raisedSystemResolution = true;
        m_timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    if (m_timer == nullptr) {
        const DWORD error = GetLastError();
        timeEndPeriod(1);
        throw WindowsError("cannot create the game's timer", error);
    }
}

FormTimer::~FormTimer()
{
    CloseHandle(m_timer);
    if (m_raisedSystemResolution)
        timeEndPeriod(1);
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
    CancelWaitableTimer(m_timer);
    // Cancelling leaves a signal already given: take it, so no stale tick follows.
    WaitForSingleObject(m_timer, 0);
}

// Each deadline counts from the last, so a tick a little late does not delay
// the next; one late by a whole interval or more starts the schedule again
// from then. A tick that stops or starts the timer has set its own schedule.
void FormTimer::fire()
{
    if (!m_running)
        return;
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
    // A negative due time is relative, in units of 100 ns.
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(m_due - Clock::now());
    LARGE_INTEGER due {};
    due.QuadPart = -std::max<LONGLONG>(1, wait.count() / 100);
    if (SetWaitableTimer(m_timer, &due, 0, nullptr, nullptr, FALSE) == 0)
        throwLastError("cannot set the game's timer");
}
