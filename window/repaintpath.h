#ifndef TAVROLO_WINDOW_REPAINTPATH_H
#define TAVROLO_WINDOW_REPAINTPATH_H

#include <QtGlobal>

// On X, Qt hands each repaint to the server in shared memory and then waits
// for the server's note that it has taken it, which wakes Qt's X reader and
// then the main thread at every step of the bar. The window's repaints are a
// few kilobytes: sent over the connection instead, they wake nothing. Called
// before the application is made; a choice in the environment stands.
inline void sendRepaintsOverTheConnection()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

#endif
