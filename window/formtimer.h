#ifndef TAVROLO_WINDOW_FORMTIMER_H
#define TAVROLO_WINDOW_FORMTIMER_H

#include <QObject>
#include <QTimer>

// The window's timer: an interval in milliseconds, where 0 means no ticks,
// and an enabled flag; it ticks only while it has both.
class FormTimer : public QObject {
    Q_OBJECT

public:
    explicit FormTimer(QObject *parent = nullptr);

    void setInterval(int milliseconds);
    [[nodiscard]] int interval() const { return m_interval; }
    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    [[nodiscard]] bool isTicking() const { return m_timer.isActive(); }

signals:
    void tick();

private:
    void startOrStop();

    QTimer m_timer;
    int m_interval = 0;
    bool m_enabled = true;
};

#endif
