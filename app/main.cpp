#include "applicationinfo.h"
#include "form1.h"
#include "repaintpath.h"
#include "startupfailure.h"
#include "warningtexts.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// Until the window system has been reached, Qt's messages are held back. If it
// cannot be reached, Qt would print several lines and abort; the player gets
// what went wrong in plain words and a failure exit instead. A message handler
// is a plain function, so what it holds lives here.
QtMessageHandler qtsOwnHandler = nullptr; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
// Qt may report from any of its threads: the held messages are taken one at a time.
QStringList heldMessages; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::mutex heldMessagesLock; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

[[noreturn]] void cannotOpenTheWindow(const QString &reason)
{
    const std::string line = tavrolo::warningtexts::cannotOpenTheWindow(reason.toStdString());
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

void startUpMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const std::lock_guard hold(heldMessagesLock);
    heldMessages << qFormatLogMessage(type, context, message);
    if (type == QtFatalMsg)
        cannotOpenTheWindow(explainStartUpFailure(heldMessages, QProcessEnvironment::systemEnvironment()));
}

// The window system answered: what Qt said meanwhile reaches standard error,
// and so does all it says from now on, through its own handler.
void finishStartUp()
{
    qInstallMessageHandler(qtsOwnHandler);
    const std::lock_guard hold(heldMessagesLock);
    for (const QString &line : std::as_const(heldMessages))
        std::fprintf(stderr, "%s\n", qPrintable(line));
    heldMessages.clear();
}

} // namespace

int main(int argc, char *argv[])
{
    // A warning written to a closed pipe or terminal must not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    qtsOwnHandler = qInstallMessageHandler(startUpMessageHandler);
    sendRepaintsOverTheConnection();
    QApplication app(argc, argv);
    // A framebuffer platform starts even when it finds no screen; a window would then abort.
    if (QGuiApplication::primaryScreen() == nullptr) {
        const std::lock_guard hold(heldMessagesLock);
        cannotOpenTheWindow(explainNoScreen(QGuiApplication::platformName(), heldMessages));
    }
    finishStartUp();
    QApplication::setApplicationName(QString::fromLatin1(applicationName));
    QApplication::setApplicationVersion(QString::fromLatin1(applicationVersion));
    // The menu entry's name: a Wayland shell matches the window to it, and to its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(applicationId));

    Form1 form;
    form.show();
    return QApplication::exec();
}
