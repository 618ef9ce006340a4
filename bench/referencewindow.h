#ifndef TAVROLO_BENCH_REFERENCEWINDOW_H
#define TAVROLO_BENCH_REFERENCEWINDOW_H

#include <QTimer>
#include <QWidget>

class QProgressBar;

// The toolkit's floor for the benchmarks: a window of the game's size with the
// same widgets in the same places (a bar, three checkable picture buttons,
// a framed picture box and a hidden label) and a 20 ms timer that steps the
// bar from 1 to 50 and round again. Nothing else.
class ReferenceWindow : public QWidget {
    Q_OBJECT

public:
    explicit ReferenceWindow(QWidget *parent = nullptr);

    QTimer &timer() { return m_timer; }
    // What each tick does.
    void step();

signals:
    // On each tick, before the bar is stepped; `tick` counts from 1 since the timer started.
    void ticked(int tick);

private:
    QProgressBar *m_bar = nullptr;
    QTimer m_timer;
    int m_ticks = 0;
};

#endif
