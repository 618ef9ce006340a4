/*
 * Tells assistive tools how the game's window is built and lets them press its choice buttons. Qt
 * hands the installed factory a class name and an object, and the factory answers with the
 * matching interface or leaves the object to Qt. The interfaces keep no copy of what they report:
 * the children, the pressed button and the bar's value are read from the widgets at each call.
 */
#include "formaccessibility.h"

#include "assistivetexts.h"
#include "choicerow.h"
#include "formprogressbar.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>

#include <algorithm>

namespace {

// Whether a modal box other than the widget's own window holds the input.
bool blockedByModalBox(const QWidget *widget)
{
    // While the outcome box is open it is the active modal widget and the button's window is still
    // Form1, so the answer is true. With no modal widget it is false.
    const QWidget *modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != widget->window() && !modal->isAncestorOf(widget);
}

// The children an assistive tool sees: those shown, in reading order (top to
// bottom, then left to right), whatever order they were created in.
QList<QWidget *> presentedChildren(const QWidget *parent)
{
    QList<QWidget *> children;
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // A message box is a child of the form but a window of its own, so it is left out. Timers
        // and other children that are not widgets fail the cast above.
        if (widget != nullptr && !widget->isWindow() && !widget->isHidden())
            children << widget;
    }
    // Children at x,y of 90,10 then 10,40 then 10,10 come out as 10,10 then 90,10 then 10,40.
    // Those at the same place keep their order in the parent.
    std::stable_sort(children.begin(), children.end(),
        [](const QWidget *a, const QWidget *b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
    return children;
}

// A container that presents its shown children in reading order.
class ContainerAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    // The count, the lookup by index and the reverse lookup must all use presentedChildren, or a
    // tool would be given indexes that lead to the wrong child.
    [[nodiscard]] int childCount() const override { return int(presentedChildren(widget()).size()); }
    [[nodiscard]] QAccessibleInterface *child(int index) const override
    {
        // The list is built anew, so an index from an earlier call may no longer exist if a child
        // was hidden since; it then gives null.
        const QList<QWidget *> children = presentedChildren(widget());
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                     : nullptr;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A child that is hidden or belongs elsewhere is not in the list and gives -1, as null
        // does.
        return child == nullptr ? -1 : int(presentedChildren(widget()).indexOf(child->object()));
    }
};

class FormAccessible final : public ContainerAccessible {
public:
    explicit FormAccessible(QWidget *form) : ContainerAccessible(form, QAccessible::Window) { }

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return widget()->windowTitle();
        if (kind == QAccessible::Description)
            return QString::fromUtf8(tavrolo::assistivetexts::formDescription);
        return ContainerAccessible::text(kind);
    }
};

class ChoiceRowAccessible final : public ContainerAccessible {
public:
    explicit ChoiceRowAccessible(QWidget *row)
        : ContainerAccessible(row, QAccessible::Grouping, QString::fromUtf8(tavrolo::assistivetexts::choiceGroupName))
    {
    }
};

// A choice button: one radio button of the group, pressed by its one action.
class ChoiceButtonAccessible final : public QAccessibleWidget {
public:
    explicit ChoiceButtonAccessible(QWidget *button) : QAccessibleWidget(button, QAccessible::RadioButton) { }

    // Starts from the widget's general state and adds what makes a radio button: that it can be
    // checked, and whether it is now.
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // An assistive tool's request does not arrive as mouse or keyboard input, which Qt itself
        // holds back from a window behind a modal box. Without this check the choice could change
        // while the outcome is being shown.
        if (action == pressAction() && button()->isEnabled() && !blockedByModalBox(button()))
            button()->click();
    }

private:
    [[nodiscard]] QAbstractButton *button() const { return qobject_cast<QAbstractButton *>(widget()); }
};

// The bar: where the turn stands, read only.
class BarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit BarAccessible(QWidget *bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is the second base class, so the cast must name it: the plain object
        // pointer, passed on as void, would not point at that part.
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface *>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    [[nodiscard]] QStringList actionNames() const override { return {}; }
    [[nodiscard]] QVariant currentValue() const override { return bar()->valueF(); }
    // The interface requires a setter; writes are ignored because the turn alone moves the bar.
    void setCurrentValue(const QVariant & /*value*/) override { }
    [[nodiscard]] QVariant maximumValue() const override { return bar()->maximumF(); }
    [[nodiscard]] QVariant minimumValue() const override { return FormProgressBar::minimumF(); }
    [[nodiscard]] QVariant minimumStepSize() const override { return 0.0F; }

private:
    [[nodiscard]] const FormProgressBar *bar() const { return qobject_cast<const FormProgressBar *>(widget()); }
};

// Returning null lets Qt go on to look for another interface for the object.
QAccessibleInterface *formAccessibleFactory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr)
        return nullptr;
    if (className == QLatin1String("Form1"))
        return new FormAccessible(widget);
    if (className == QLatin1String("ChoiceRow"))
        return new ChoiceRowAccessible(widget);
    if (className == QLatin1String("FormProgressBar"))
        return new BarAccessible(widget);
    // Only push buttons standing directly on the choice row become radio buttons; a message box's
    // OK button keeps Qt's own interface.
    if (className == QLatin1String("QPushButton") && qobject_cast<ChoiceRow *>(widget->parentWidget()) != nullptr)
        return new ChoiceButtonAccessible(widget);
    return nullptr;
}

} // namespace

void installFormAccessibility()
{
    // The static's initialiser runs once, however many forms are constructed. The value is there
    // only to carry that call.
    static const bool installed = [] {
        QAccessible::installFactory(formAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
