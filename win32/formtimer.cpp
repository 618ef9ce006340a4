#include "formtimer.h"

#include "windowserror.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

namespace {

// Windows 10 1803 and later; older headers do not name it.
constexpr DWORD highResolutionTimer = 0x00000002; // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

tavrolo::TickSchedule::Time now()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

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
    m_schedule.setInterval(milliseconds, now());
    follow();
}

void FormTimer::setEnabled(bool enabled)
{
    m_schedule.setEnabled(enabled, now());
    follow();
}

// A post can be stale: the timer stopped, or started anew, after it was sent;
// or it fell due a hair early by the steady clock. Only one the schedule
// takes for a tick is one; any other re-arms the timer for the deadline that
// stands.
void FormTimer::fire()
{
    if (m_driven) {
        if (m_schedule.ticking() && m_onTick)
            m_onTick();
        return;
    }
    m_schedule.wake(now, [this] {
        if (m_onTick)
            m_onTick();
    });
    follow();
}

void FormTimer::follow()
{
    if (m_driven)
        return; // its driver posts the ticks
    const std::optional<tavrolo::TickSchedule::Time> due = m_schedule.wakeAt();
    if (!due) {
        CancelWaitableTimer(m_timer.get());
        return;
    }
    // A negative due time is relative, in units of 100 ns.
    LARGE_INTEGER relative {};
    relative.QuadPart = -std::max<LONGLONG>(1, (*due - now()).count() / 100);
    if (SetWaitableTimer(m_timer.get(), &relative, 0, nullptr, nullptr, FALSE) == 0)
        throwLastError("cannot set the game's timer");
}
