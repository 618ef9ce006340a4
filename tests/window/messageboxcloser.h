#ifndef TAVROLO_TESTS_MESSAGEBOXCLOSER_H
#define TAVROLO_TESTS_MESSAGEBOXCLOSER_H

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <functional>
#include <vector>

namespace tavrolo::test {

// What a message box showed while it was open.
struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int buttonCount = 0;
    Qt::WindowModality modality = Qt::NonModal;
    QSize imageSize; // of the picture in Image1 while the box was open; empty if none
    const QWidget *parent = nullptr; // the window the box is a transient child of
    int width = 0;
    int roomForTitle = 0; // what a title bar needs for the title in bold and three buttons
};

// Closes each modal message box as soon as it opens, from inside the box's own
// event loop, and remembers what it showed.
class MessageBoxCloser : public QObject {
public:
    explicit MessageBoxCloser(const QWidget *form) : m_form(form)
    {
        connect(&m_poll, &QTimer::timeout, this, &MessageBoxCloser::closeOpenBox);
        m_poll.start(1);
    }

    std::vector<SeenBox> seen;
    std::function<void()> whileOpen; // runs before the box is closed

private:
    void closeOpenBox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        SeenBox record;
        record.text = box->text();
        record.title = box->windowTitle();
        record.icon = box->icon();
        record.buttons = box->standardButtons();
        record.buttonCount = static_cast<int>(box->buttons().size());
        record.modality = box->windowModality();
        record.parent = box->parentWidget();
        record.width = box->width();
        QFont titleFont = box->font();
        titleFont.setBold(true);
        record.roomForTitle = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle())
            + 3 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
        if (const auto *image = m_form->findChild<const QLabel *>(QStringLiteral("Image1")))
            record.imageSize = image->pixmap().size();
        seen.push_back(record);
        if (whileOpen)
            whileOpen();
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->close();
    }

    const QWidget *m_form;
    QTimer m_poll;
};

// Presses OK in each message box as soon as it shows; its own event loop then
// ends at once. Counts the boxes and remembers the last text.
class InstantBoxCloser : public QObject {
public:
    InstantBoxCloser() { qApp->installEventFilter(this); }
    ~InstantBoxCloser() override { qApp->removeEventFilter(this); }
    InstantBoxCloser(const InstantBoxCloser &) = delete;
    InstantBoxCloser &operator=(const InstantBoxCloser &) = delete;
    InstantBoxCloser(InstantBoxCloser &&) = delete;
    InstantBoxCloser &operator=(InstantBoxCloser &&) = delete;

    int closed = 0;
    QString lastText;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            ++closed;
            lastText = box->text();
            QMetaObject::invokeMethod(box->button(QMessageBox::Ok), &QAbstractButton::click, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace tavrolo::test

#endif
