#ifndef TAVROLO_WIN32_FORMTIMER_H
#define TAVROLO_WIN32_FORMTIMER_H

#include <windows.h>

#include <chrono>
#include <functional>

// The window's timer: an interval in milliseconds, where 0 means no ticks,
// and an enabled flag; it ticks only while it has both.
//
// SetTimer's messages come on the system's clock tick (15.6 ms by default),
// so a 20 ms SetTimer ticks every 31 ms. This timer is a waitable timer that
// the message loop waits on beside the messages: a high-resolution one where
// Windows has them (Windows 10 1803 and later), otherwise a plain one with
// the system's timer resolution raised to 1 ms for as long as the game runs.
class FormTimer {
public:
    FormTimer();
    ~FormTimer();
    FormTimer(const FormTimer &) = delete;
    FormTimer &operator=(const FormTimer &) = delete;
    FormTimer(FormTimer &&) = delete;
    FormTimer &operator=(FormTimer &&) = delete;

    void setInterval(int milliseconds);
    void setEnabled(bool enabled);

    void onTick(std::function<void()> handler) { m_onTick = std::move(handler); }

    // Signalled when a tick is due; the message loop then calls fire().
    [[nodiscard]] HANDLE dueSignal() const { return m_timer; }
    void fire();

private:
    using Clock = std::chrono::steady_clock;

    void startOrStop();
    void stop();
    void arm();

    HANDLE m_timer = nullptr;
    bool m_raisedSystemResolution = false;
    std::chrono::milliseconds m_interval {0};
    bool m_enabled = true;
    bool m_running = false;
    bool m_rescheduled = false; // started or stopped since the tick began
    Clock::time_point m_due;
    std::function<void()> m_onTick;
};

#endif
