#ifndef TAVROLO_GAME_TICKSCHEDULE_H
#define TAVROLO_GAME_TICKSCHEDULE_H

#include <chrono>
#include <optional>

namespace tavrolo {

// Timer1's schedule, the same for every front end: an interval in
// milliseconds, where 0 means no ticks, and an enabled flag; it ticks only
// while it has both. A front end only wakes at the time it is given and asks
// whether a tick is due; it gives the time by its own steady clock, from any
// start.
//
// Each deadline counts from the last, so a tick a little late does not delay
// the next; one that ends a whole interval or more late starts the schedule
// again from then, so there is never a burst of ticks to catch up. A tick
// that stops or starts the timer has set its own schedule. A new interval
// counts from the moment it is set.
class TickSchedule {
public:
    using Time = std::chrono::nanoseconds;

    void setInterval(int milliseconds, Time now)
    {
        const Time interval = std::chrono::milliseconds(milliseconds);
        if (interval != m_interval)
            stop();
        m_interval = interval;
        startOrStop(now);
    }

    void setEnabled(bool enabled, Time now)
    {
        m_enabled = enabled;
        startOrStop(now);
    }

    [[nodiscard]] bool ticking() const { return m_running; }
    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] int intervalMilliseconds() const
    {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(m_interval).count());
    }

    // When to wake next, if at all.
    [[nodiscard]] std::optional<Time> wakeAt() const { return m_running ? std::optional(m_due) : std::nullopt; }

    // Whether a wake-up now is a tick: one that comes before the deadline
    // that stands (stale, from a schedule since set again, or early by the
    // front end's clock) is not, and the front end wakes again at wakeAt().
    [[nodiscard]] bool tickIsDue(Time now) const { return m_running && now >= m_due; }

    // A wake-up at the time `now()` gives: runs `tick` if one is due, and sets
    // the next deadline after it. Whether it ticked.
    template<typename Now, typename Tick> bool wake(Now now, Tick tick)
    {
        if (!tickIsDue(now()))
            return false;
        tickBegins();
        tick();
        tickEnded(now());
        return true;
    }

    // Around each tick, for a front end whose tick ends later than it is
    // called (the page's, which waits without blocking): after it, the next
    // deadline.
    void tickBegins() { m_rescheduled = false; }
    void tickEnded(Time now)
    {
        if (!m_running || m_rescheduled)
            return;
        m_due += m_interval;
        if (m_due <= now)
            m_due = now + m_interval;
    }

    // The schedule afresh from now, for a front end whose platform held its
    // wake-ups back a while (a page that was hidden).
    void restartFrom(Time now)
    {
        if (m_running)
            m_due = now + m_interval;
    }

private:
    void startOrStop(Time now)
    {
        if (!m_enabled || m_interval <= Time::zero())
            stop();
        else if (!m_running) {
            m_running = true;
            m_rescheduled = true;
            m_due = now + m_interval;
        }
    }

    void stop()
    {
        if (!m_running)
            return;
        m_running = false;
        m_rescheduled = true;
    }

    Time m_interval {0};
    bool m_enabled = true;
    bool m_running = false;
    bool m_rescheduled = false; // started or stopped since the tick began
    Time m_due {0};
};

} // namespace tavrolo

#endif
