#ifndef TAVROLO_TESTS_MESSAGEBOXCLOSER_H
#define TAVROLO_TESTS_MESSAGEBOXCLOSER_H

#include "titleroom.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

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
    QSize imageSize; // of the picture in its window's Image1 while the box was open; empty if none
    const QWidget *parent = nullptr; // the window the box is a transient child of
    QRect frame; // where it showed, with its frame, on the screen
    int width = 0;
    int roomForTitle = 0; // what a title bar needs for the title, as the window makes room for it
};

// Presses OK in each message box as soon as it shows, from inside the box's
// own event loop, after noting what it showed; `whileOpen` runs first, while
// the box is up. Keeps every box's record, or only the last one's for play
// that opens thousands.
class MessageBoxCloser : public QObject {
public:
    enum class Keep { EachBox, LastBox };

    explicit MessageBoxCloser(Keep keep = Keep::EachBox) : m_keep(keep) { qApp->installEventFilter(this); }
    ~MessageBoxCloser() override { qApp->removeEventFilter(this); }
    MessageBoxCloser(const MessageBoxCloser &) = delete;
    MessageBoxCloser &operator=(const MessageBoxCloser &) = delete;
    MessageBoxCloser(MessageBoxCloser &&) = delete;
    MessageBoxCloser &operator=(MessageBoxCloser &&) = delete;

    int closed = 0;
    SeenBox last;
    std::vector<SeenBox> seen; // with Keep::EachBox
    std::function<void()> whileOpen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *box = qobject_cast<QMessageBox *>(watched); box && event->type() == QEvent::Show) {
            // Once the box has finished showing itself (it sizes itself on show).
            QMetaObject::invokeMethod(
                this, [this, box = QPointer<QMessageBox>(box)] { noteAndClose(box); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void noteAndClose(QMessageBox *box)
    {
        if (box == nullptr || !box->isVisible())
            return;
        last = record(*box);
        if (m_keep == Keep::EachBox)
            seen.push_back(last);
        if (whileOpen)
            whileOpen();
        ++closed;
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->close();
    }

    static SeenBox record(const QMessageBox &box)
    {
        SeenBox seen;
        seen.text = box.text();
        seen.title = box.windowTitle();
        seen.icon = box.icon();
        seen.buttons = box.standardButtons();
        seen.buttonCount = static_cast<int>(box.buttons().size());
        seen.modality = box.windowModality();
        seen.parent = box.parentWidget();
        seen.frame = box.frameGeometry();
        seen.width = box.width();
        seen.roomForTitle = titleRoom(box);
        if (seen.parent != nullptr) {
            if (const auto *image = seen.parent->findChild<const QLabel *>(QStringLiteral("Image1")))
                seen.imageSize = image->pixmap().size();
        }
        return seen;
    }

    Keep m_keep;
};

} // namespace tavrolo::test

#endif
