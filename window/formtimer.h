#ifndef TAVROLO_WINDOW_FORMTIMER_H
#define TAVROLO_WINDOW_FORMTIMER_H

#include "tickschedule.h"

#include <QObject>
#include <QTimer>

// The window's timer, on the game's schedule (tickschedule.h): a single-shot
// precise QTimer woken at each deadline the schedule gives.
class FormTimer : public QObject {
    Q_OBJECT

public:
    explicit FormTimer(QObject *parent = nullptr);

    void setInterval(int milliseconds);
    [[nodiscard]] int interval() const { return m_schedule.intervalMilliseconds(); }
    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return m_schedule.enabled(); }
    [[nodiscard]] bool isTicking() const { return m_schedule.ticking(); }

signals:
    void tick();

private:
    void wake();
    void follow();

    QTimer m_timer;
    tavrolo::TickSchedule m_schedule;
};

#endif
