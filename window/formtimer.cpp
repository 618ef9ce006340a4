#include "formtimer.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

tavrolo::TickSchedule::Time now()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace

FormTimer::FormTimer(QObject *parent) : QObject(parent)
{
    // A coarse timer may move each wake-up by up to 5 % of its wait to share
    // wake-ups with other timers; a precise one keeps to the millisecond.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FormTimer::wake);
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

// A wake-up that is no tick (early, or stale) waits again for the deadline that stands.
void FormTimer::wake()
{
    m_schedule.wake(now, [this] { emit tick(); });
    follow();
}

// Wakes at the schedule's next deadline, rounded up to Qt's milliseconds so
// that it never wakes before it.
void FormTimer::follow()
{
    const std::optional<tavrolo::TickSchedule::Time> due = m_schedule.wakeAt();
    if (!due) {
        m_timer.stop();
        return;
    }
    m_timer.start(std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(*due - now())));
}
