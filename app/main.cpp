#include "applicationinfo.h"
#include "form1.h"

#include <QApplication>
#include <QList>
#include <QPair>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Until the window system has been reached, Qt's messages are held back. If it
// cannot be reached, Qt would print several lines and abort; the player gets
// one line that says what is wrong and a plain failure exit instead.
// A message handler is a plain function, so what it holds lives here.
bool startingUp = true; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
QList<QPair<QtMsgType, QString>> heldMessages; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void startUpMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && startingUp) {
        const QByteArray display = qgetenv("DISPLAY");
        std::fprintf(stderr,
            "%s: cannot open the game's window: no display could be reached (DISPLAY=\"%s\"). "
            "Start it from a desktop session, or under xvfb-run.\n",
            applicationName, display.constData());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    const QString line = qFormatLogMessage(type, context, message);
    if (startingUp)
        heldMessages.append({type, line});
    else
        std::fprintf(stderr, "%s\n", qPrintable(line));
}

void finishStartUp()
{
    startingUp = false;
    for (const auto &[type, line] : std::as_const(heldMessages))
        std::fprintf(stderr, "%s\n", qPrintable(line));
    heldMessages.clear();
}

} // namespace

int main(int argc, char *argv[])
{
    // A warning written to a closed pipe or terminal must not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(startUpMessageHandler);
    QApplication app(argc, argv);
    finishStartUp();
    QApplication::setApplicationName(QString::fromLatin1(applicationName));
    QApplication::setApplicationVersion(QString::fromLatin1(applicationVersion));

    Form1 form;
    form.show();
    return QApplication::exec();
}
