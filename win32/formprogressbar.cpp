#include "formprogressbar.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace {

int rounded(float number)
{
    return static_cast<int>(std::lround(number));
}

} // namespace

FormProgressBar::FormProgressBar(HWND bar) : m_bar(bar)
{
    showRange();
    showValue();
}

void FormProgressBar::setMaximumF(float maximum)
{
    m_maximum = maximum;
    showRange();
    showValue();
}

void FormProgressBar::setValueF(float value)
{
    m_value = value;
    showValue();
}

void FormProgressBar::showRange()
{
    SendMessageW(m_bar, PBM_SETRANGE32, minimum, rounded(m_maximum));
    // The bar holds its position within the new range itself.
    m_shownPosition = static_cast<int>(SendMessageW(m_bar, PBM_GETPOS, 0, 0));
}

void FormProgressBar::showValue()
{
    const int maximum = std::max(minimum, rounded(m_maximum));
    const int position = std::clamp(rounded(m_value), minimum, maximum);
    if (position == m_shownPosition)
        return;
    // With visual styles the bar glides towards a higher value over a few
    // hundred milliseconds, so it would still be short of full when the
    // outcome box opens. A step back is drawn at once: the bar is taken one
    // past the value (its range widened for the full bar) and back.
    if (position > m_shownPosition) {
        const bool full = position == maximum;
        if (full)
            SendMessageW(m_bar, PBM_SETRANGE32, minimum, maximum + 1);
        SendMessageW(m_bar, PBM_SETPOS, static_cast<WPARAM>(position + 1), 0);
        SendMessageW(m_bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
        if (full)
            SendMessageW(m_bar, PBM_SETRANGE32, minimum, maximum);
    } else {
        SendMessageW(m_bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    }
    m_shownPosition = position;
}
