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
    m_interval = milliseconds;
    m_schedule.setInterval(milliseconds, now());
    follow();
}

void FormTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_schedule.setEnabled(enabled, now());
    follow();
}

void FormTimer::wake()
{
    if (!m_schedule.tickIsDue(now())) {
        follow();
        return;
    }
    m_schedule.tickBegins();
    emit tick();
    m_schedule.tickEnded(now());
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
