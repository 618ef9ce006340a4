#include "barlookstyle.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QProgressBar>
#include <QStyleOptionProgressBar>

namespace {

// The widget whose background shows beneath the bar.
const QWidget &windowBeneath(const QWidget &bar)
{
    return bar.parentWidget() != nullptr ? *bar.parentWidget() : bar;
}

// Everything a look depends on: what the style is told, and the background beneath.
QString lookKey(const QStyleOptionProgressBar &option, const QWidget &bar, const QStyle &style)
{
    return QStringLiteral("tavrolo-bar %1 %2 %3 %4x%5@%6 %7 %8 %9%10%11 %12 %13 %14 %15,%16")
        .arg(option.minimum)
        .arg(option.maximum)
        .arg(option.progress)
        .arg(option.rect.width())
        .arg(option.rect.height())
        .arg(bar.devicePixelRatioF())
        .arg(static_cast<int>(option.state))
        .arg(static_cast<int>(option.direction))
        .arg(option.invertedAppearance)
        .arg(option.bottomToTop)
        .arg(option.textVisible)
        .arg(option.palette.cacheKey())
        .arg(windowBeneath(bar).palette().cacheKey())
        .arg(style.name())
        .arg(bar.x())
        .arg(bar.y());
}

} // namespace

BarLookStyle *BarLookStyle::instance()
{
    static QPointer<BarLookStyle> style;
    if (style.isNull()) {
        style = new BarLookStyle;
        style->setParent(qApp);
    }
    return style;
}

void BarLookStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // A look holds the background beneath it, so nothing need be painted
    // there first; the base style may have said otherwise.
    if (qobject_cast<QProgressBar *>(widget) != nullptr)
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
}

void BarLookStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
    // Only a whole bar that paints over its window's background.
    if (element != CE_ProgressBar || bar == nullptr || widget == nullptr || option->rect != widget->rect()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QString key = lookKey(*bar, *widget, *baseStyle());
    QPixmap look;
    if (!QPixmapCache::find(key, &look)) {
        const qreal ratio = widget->devicePixelRatioF();
        look = QPixmap((QSizeF(option->rect.size()) * ratio).toSize());
        look.setDevicePixelRatio(ratio);
        QPainter lookPainter(&look);
        // As the window's background lies here: a pattern or gradient keeps its origin.
        const QWidget &window = windowBeneath(*widget);
        lookPainter.setBrushOrigin(-widget->pos());
        lookPainter.fillRect(option->rect, window.palette().brush(window.backgroundRole()));
        lookPainter.setBrushOrigin(0, 0);
        baseStyle()->drawControl(element, option, &lookPainter, widget);
        lookPainter.end();
        QPixmapCache::insert(key, look);
    }
    painter->drawPixmap(option->rect.topLeft(), look);
}
