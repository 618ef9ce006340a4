#ifndef TAVROLO_WIN32_FORMPROGRESSBAR_H
#define TAVROLO_WIN32_FORMPROGRESSBAR_H

#include <windows.h>

// The common-controls progress bar with a range and value in single
// precision, as the game sets and reads them. The value reads back exactly as
// it was set; the bar shows it rounded and held within the range, which runs
// from 0 (the game never moves the minimum) to the maximum.
class FormProgressBar {
public:
    explicit FormProgressBar(HWND bar);

    void setMaximumF(float maximum);
    void setValueF(float value);
    [[nodiscard]] float valueF() const { return m_value; }

    [[nodiscard]] HWND handle() const { return m_bar; }

private:
    void showRange();
    void showValue();

    static constexpr int minimum = 0;

    HWND m_bar;
    float m_maximum = 100;
    float m_value = 0;
    int m_shownPosition = 0;
};

#endif
