#ifndef TAVROLO_WINDOW_BARLOOKSTYLE_H
#define TAVROLO_WINDOW_BARLOOKSTYLE_H

#include <QProxyStyle>

// The style of the game's bar (pb1) alone: the application's style, through
// which it paints, except that the bar is shown from a cache of its looks:
// each look is painted once by the application's style, over the window's
// background as Qt would paint it beneath, and copied after that.
//
// Qt's Fusion style paints a bar anew on every repaint, and its fills are
// handed to Qt's thread pool and waited for: at every step of the bar, two
// threads woken and the main thread woken again when they are done. A game
// shows the bar in a few dozen looks.
class BarLookStyle : public QProxyStyle {
    Q_OBJECT

public:
    // The one instance, owned by the application.
    static BarLookStyle *instance();

    void drawControl(
        ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override;
    void polish(QWidget *widget) override;
    using QProxyStyle::polish;

private:
    BarLookStyle() = default;
};

#endif
