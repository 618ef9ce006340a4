#include "formtimer.h"

FormTimer::FormTimer(QObject *parent) : QObject(parent)
{
    // A precise timer keeps its schedule: a late tick does not delay the next.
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
