/*
 * Keeps the exact float apart from the rounded integer the bar draws, so a value above the maximum
 * still shows once the maximum grows.
 */
#include "formprogressbar.h"

#include "barlookstyle.h"

#include <algorithm>
#include <cmath>

FormProgressBar::FormProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(false);
    setRange(0, 100);
    setValue(0);
    // Its looks come from a cache, with what lies beneath them.
    setStyle(BarLookStyle::instance());
}

void FormProgressBar::setMaximumF(float maximum)
{
    m_maximum = maximum;
    // Set first, because showValue clamps to it.
    setMaximum(static_cast<int>(std::lround(maximum)));
    showValue();
}

void FormProgressBar::setValueF(float value)
{
    m_value = value;
    showValue();
}

void FormProgressBar::showValue()
{
    setValue(std::clamp(static_cast<int>(std::lround(m_value)), minimum(), maximum()));
}
