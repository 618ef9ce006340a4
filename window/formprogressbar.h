#ifndef TAVROLO_WINDOW_FORMPROGRESSBAR_H
#define TAVROLO_WINDOW_FORMPROGRESSBAR_H

#include <QProgressBar>

// A progress bar whose range and value are single-precision numbers, as the
// game sets and reads them. The range runs from 0; the value reads back
// exactly as it was set; the bar draws it rounded and held within the range,
// each look from a cache.
class FormProgressBar : public QProgressBar {
    Q_OBJECT

public:
    explicit FormProgressBar(QWidget *parent = nullptr);

    [[nodiscard]] static float minimumF() { return 0; }
    void setMaximumF(float maximum);
    [[nodiscard]] float maximumF() const { return m_maximum; }
    void setValueF(float value);
    [[nodiscard]] float valueF() const { return m_value; }

private:
    void showValue();

    float m_maximum = 100;
    float m_value = 0;
};

#endif
