#ifndef TAVROLO_WINDOW_CHOICEICON_H
#define TAVROLO_WINDOW_CHOICEICON_H

#include "hand.h"

#include <QColor>
#include <QIcon>
#include <QIconEngine>

// A choice button's picture, drawn for the device pixel ratio it is shown at:
// the committed bitmap at ratio 1, the same drawing made anew at any other,
// so a button is as sharp on a 2x screen as on a 1x one and follows the
// window from one screen to another. The pressed button shows its picture
// shaded and framed in `highlight`, since the picture hides the style's own
// pressed look.
class ChoiceIconEngine final : public QIconEngine {
public:
    ChoiceIconEngine(tavrolo::Hand hand, const QColor &highlight);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    [[nodiscard]] QIconEngine *clone() const override;

private:
    tavrolo::Hand m_hand;
    QColor m_highlight;
};

// The icon of the choice button for `hand`.
QIcon choiceIcon(tavrolo::Hand hand, const QColor &highlight);

#endif
