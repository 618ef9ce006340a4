#include "formtimer.h"

FormTimer::FormTimer(QObject *parent) : QObject(parent)
{
    // A coarse timer may move each tick by up to 5 % of its interval to share
    // wake-ups with other timers. On Linux Qt already treats one of 20 ms as
    // precise; asking for a precise timer keeps 1 ms accuracy on every
    // platform and interval. Either kind counts each deadline from the last:
    // a tick a little late does not delay the next, one late by a whole
    // interval or more starts the schedule again from then.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FormTimer::tick);
}

void FormTimer::setInterval(int milliseconds)
{
    const bool changed = milliseconds != m_interval;
    m_interval = milliseconds;
    if (changed)
        m_timer.stop(); // a new interval counts from now
    startOrStop();
}

void FormTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    startOrStop();
}

// QTimer would fire on every pass of the event loop with an interval of 0;
// here 0 means no ticks at all.
void FormTimer::startOrStop()
{
    if (!m_enabled || m_interval <= 0)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start(m_interval);
}
