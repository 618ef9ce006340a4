#ifndef TAVROLO_APP_STARTUPFAILURE_H
#define TAVROLO_APP_STARTUPFAILURE_H

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Why the game's window could not be opened, in one or two plain lines, read
// from what Qt said while it tried to reach the window system (`qtMessages`,
// in order) and from the environment that chose the window system.
QString explainStartUpFailure(const QStringList &qtMessages, const QProcessEnvironment &environment);

// The same when Qt started but found no screen to show a window on.
QString explainNoScreen(const QString &platform, const QStringList &qtMessages);

#endif
