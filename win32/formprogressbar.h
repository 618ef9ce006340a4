#ifndef TAVROLO_WIN32_FORMPROGRESSBAR_H
#define TAVROLO_WIN32_FORMPROGRESSBAR_H

#include <windows.h>

// The common-controls progress bar with a range and value in single
// precision, as the game sets and reads them. The value reads back exactly as
// it was set; the bar shows it rounded and held within the range.
class FormProgressBar {
public:
    explicit FormProgressBar(HWND bar);

    void setMinimumF(float minimum);
    [[nodiscard]] float minimumF() const { return m_minimum; }
    void setMaximumF(float maximum);
    [[nodiscard]] float maximumF() const { return m_maximum; }
    void setValueF(float value);
    [[nodiscard]] float valueF() const { return m_value; }

    [[nodiscard]] HWND handle() const { return m_bar; }

private:
    void showRange();
    void showValue();

    HWND m_bar;
    float m_minimum = 0;
    float m_maximum = 100;
    float m_value = 0;
    int m_shownPosition = 0;
};

#endif
