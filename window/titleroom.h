#ifndef TAVROLO_WINDOW_TITLEROOM_H
#define TAVROLO_WINDOW_TITLEROOM_H

#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

// How wide a window must be for a window manager to show its title, in a bold
// font, beside five title-bar buttons. Message boxes are only as wide as their
// text, which leaves no room for the title "Tavrolo".
inline int titleRoom(const QWidget &window)
{
    QFont titleFont = window.font();
    titleFont.setBold(true);
    const int titleBarHeight = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) + 5 * titleBarHeight;
}

#endif
