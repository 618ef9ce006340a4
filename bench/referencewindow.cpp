/*
 * Builds a fixed-size window of stock Qt widgets and moves its progress bar one step per timeout
 * of a 20 ms timer. The constructor connects the timer to step() but does not start it; the owner
 * does that, or calls step() directly to time it without an event loop.
 */
#include "referencewindow.h"

#include <QButtonGroup>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <array>

ReferenceWindow::ReferenceWindow(QWidget *parent) : QWidget(parent)
{
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pb1"));
    m_bar->setGeometry(24, 176, 361, 9);
    m_bar->setTextVisible(false); // as the game's bar
    m_bar->setRange(0, 50);
    m_bar->setValue(0);

    constexpr std::array pictures {":/pictures/fist.bmp", ":/pictures/scissors.bmp", ":/pictures/paper.bmp"};
    constexpr std::array names {"Option1", "Option2", "Option3"};
    constexpr std::array lefts {40, 152, 264};
    auto *group = new QButtonGroup(this);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(names.at(i)));
        button->setGeometry(lefts.at(i), 200, 105, 97);
        button->setCheckable(true);
        button->setIcon(QIcon(QString::fromLatin1(pictures.at(i))));
        button->setIconSize(QSize(101, 95));
        group->addButton(button);
    }
    // A QButtonGroup is exclusive by default, so from here on exactly one button stays checked.
    group->buttons().constFirst()->setChecked(true);

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(136, 32, 133, 119);
    image->setFrameStyle(QFrame::Box | QFrame::Plain);
    image->setScaledContents(true);

    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(32, 32, 41, 49);
    label->setVisible(false);

    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(413, 330);

    // Qt's default coarse timer may shift a timeout by 5% of its interval, here 1 ms, which would
    // show in the lateness figures.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &ReferenceWindow::step);
}

void ReferenceWindow::step()
{
    ++m_ticks;
    emit ticked(m_ticks);
    // Tick 1 gives 1, tick 50 gives 50 and tick 51 gives 1 again.
    m_bar->setValue((m_ticks - 1) % 50 + 1);
}
