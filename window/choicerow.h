#ifndef TAVROLO_WINDOW_CHOICEROW_H
#define TAVROLO_WINDOW_CHOICEROW_H

#include <QWidget>

// The row of the three choice buttons: a widget of its own only so that
// assistive tools see the buttons as one group of choices. It draws nothing.
class ChoiceRow : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

#endif
