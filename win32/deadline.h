#ifndef TAVROLO_WIN32_DEADLINE_H
#define TAVROLO_WIN32_DEADLINE_H

#include <windows.h>

// A moment some milliseconds from now, by the system's tick count, and what
// is left until it: for waits that share one deadline.
class Deadline {
public:
    explicit Deadline(DWORD milliseconds) : m_at(GetTickCount64() + milliseconds) { }

    // 0 once the deadline has passed.
    [[nodiscard]] DWORD left() const
    {
        const ULONGLONG now = GetTickCount64();
        return now < m_at ? static_cast<DWORD>(m_at - now) : 0;
    }

private:
    ULONGLONG m_at;
};

#endif
