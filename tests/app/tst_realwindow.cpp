// The built program in a real X server (the suite runs it under xvfb-run).

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <signal.h> // NOLINT(modernize-deprecated-headers): kill() is POSIX
#include <unistd.h>
#include <utility>

namespace {

// The game's window and its outcome box, by their titles.
constexpr const char *formTitle = "Form1";
constexpr const char *boxTitle = "Tavrolo";

// Windows come and go while the test looks at them; Xlib's own handler would
// end the test on the first request that names one already gone.
int ignoreXError(Display * /*display*/, XErrorEvent * /*error*/)
{
    return 0;
}

// Starts the built program on the X server, by default in the folder of the
// sample pictures and with what it says in the test's log (or on `errorFd`).
void startGame(QProcess &game, const QString &folder = QStringLiteral(TAVROLO_SAMPLES_DIR), int errorFd = -1)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // a real window, on the X server
    game.setProcessEnvironment(environment);
    game.setWorkingDirectory(folder);
    game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A shell that starts this suite in the background leaves SIGINT ignored,
    // and the game would inherit that; a player's terminal does not.
    game.setChildProcessModifier([errorFd] {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        if (errorFd >= 0)
            ::dup2(errorFd, STDERR_FILENO);
    });
    game.start(QStringLiteral(TAVROLO_EXECUTABLE), {});
}

// The top-level window shown with `title`, or 0.
Window findShownWindow(Display *display, const char *title)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char *name = nullptr;
        XWindowAttributes attributes {};
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (qstrcmp(name, title) == 0 && XGetWindowAttributes(display, children[i], &attributes) != 0
                && attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Asks the window to close, as a window manager's close button does.
void askToClose(Display *display, Window window)
{
    // Xlib's events are a union; a client message is its xclient member.
    XEvent event {};
    // NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // NOLINTEND(cppcoreguidelines-pro-type-union-access)
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

class TestRealWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void closingEndsTheGameCleanly_data();
    void closingEndsTheGameCleanly();
    void signalEndsTheGameAtOnce_data();
    void signalEndsTheGameAtOnce();
    void startUpFailureSaysWhy_data();
    void startUpFailureSaysWhy();
    void warningToAClosedPipeDoesNotEndTheGame();

private:
    Display *m_display = nullptr;
};

void TestRealWindow::initTestCase()
{
    m_display = XOpenDisplay(nullptr);
    QVERIFY2(m_display, "no X server: run this test under xvfb-run");
    XSetErrorHandler(ignoreXError);
}

void TestRealWindow::cleanupTestCase()
{
    if (m_display != nullptr)
        XCloseDisplay(m_display);
}

void TestRealWindow::closingEndsTheGameCleanly_data()
{
    QTest::addColumn<bool>("boxOpen"); // asked to close while an outcome box is open, first of all

    QTest::newRow("whenever it is asked") << false;
    QTest::newRow("while the box is open") << true;
}

// The window opens at its size and, once asked, closes with status 0; not
// while the outcome box is on screen, for the box is modal.
void TestRealWindow::closingEndsTheGameCleanly()
{
    QFETCH(bool, boxOpen);
    QProcess game;
    startGame(game);
    QVERIFY(game.waitForStarted());
    Window form = 0;
    QTRY_VERIFY_WITH_TIMEOUT((form = findShownWindow(m_display, formTitle)) != 0, 10000);
    XWindowAttributes attributes {};
    QVERIFY(XGetWindowAttributes(m_display, form, &attributes) != 0);
    QCOMPARE(QSize(attributes.width, attributes.height), QSize(413, 330));

    if (boxOpen) {
        Window box = 0;
        QTRY_VERIFY_WITH_TIMEOUT((box = findShownWindow(m_display, boxTitle)) != 0, 10000);
        // While the outcome is on screen the window stays, and so does the box.
        askToClose(m_display, form);
        QVERIFY(!game.waitForFinished(500));
        QCOMPARE(findShownWindow(m_display, boxTitle), box);
        askToClose(m_display, box);
        QTRY_COMPARE_WITH_TIMEOUT(findShownWindow(m_display, boxTitle), Window(0), 5000);
    }
    // Whatever box is open is closed first, as a player would.
    const QDeadlineTimer deadline(10000);
    while (!game.waitForFinished(300) && !deadline.hasExpired()) {
        if (const Window box = findShownWindow(m_display, boxTitle))
            askToClose(m_display, box);
        askToClose(m_display, form);
    }
    QCOMPARE(game.state(), QProcess::NotRunning);
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
}

void TestRealWindow::signalEndsTheGameAtOnce_data()
{
    QTest::addColumn<QByteArray>("waitFor"); // the title of the window to wait for, or none
    QTest::addColumn<int>("signalNumber");

    for (const auto &[name, number] : {std::pair {"SIGTERM", SIGTERM}, std::pair {"SIGINT", SIGINT}}) {
        QTest::addRow("%s while starting", name) << QByteArray() << number;
        QTest::addRow("%s while the bar fills", name) << QByteArray(formTitle) << number;
        QTest::addRow("%s while the box is open", name) << QByteArray(boxTitle) << number;
    }
}

// A desktop's logout or a terminal's Ctrl+C ends the game the conventional way:
// by the signal itself, with no core and no handler of the game running late.
void TestRealWindow::signalEndsTheGameAtOnce()
{
    QFETCH(QByteArray, waitFor);
    QFETCH(int, signalNumber);

    QProcess game;
    startGame(game);
    QVERIFY(game.waitForStarted());
    if (!waitFor.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(findShownWindow(m_display, waitFor.constData()) != 0, 10000);

    QCOMPARE(::kill(static_cast<pid_t>(game.processId()), signalNumber), 0);
    QVERIFY(game.waitForFinished(10000));
    QCOMPARE(game.exitStatus(), QProcess::CrashExit); // ended by a signal...
    QCOMPARE(game.exitCode(), signalNumber); // ...the one sent, not an abort or a fault
}

void TestRealWindow::startUpFailureSaysWhy_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value to set; the rest of the session's is removed
    QTest::addColumn<QStringList>("said"); // what the message must name
    QTest::addColumn<QStringList>("notSaid"); // what would blame the wrong thing

    const QString xDisplay = qEnvironmentVariable("DISPLAY"); // the suite's own X server, which works
    QTest::newRow("no display at all") << QStringList {} << QStringList {"neither DISPLAY nor WAYLAND_DISPLAY is set"}
                                       << QStringList {"DISPLAY=", "plugin"};
    QTest::newRow("an X display that does not answer")
        << QStringList {"DISPLAY=:1077"} << QStringList {R"(X display ":1077" does not answer)"}
        << QStringList {"Wayland"};
    QTest::newRow("a platform plugin that is not installed")
        << QStringList {"QT_QPA_PLATFORM=tavrolo-nosuch", "DISPLAY=" + xDisplay}
        << QStringList {R"(platform plugin "tavrolo-nosuch" is not installed)", "offscreen", "xcb"}
        << QStringList {"DISPLAY"};
    QTest::newRow("Wayland asked for, no compositor")
        << QStringList {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=tavrolo-absent"}
        << QStringList {"no Wayland compositor answers", "tavrolo-absent"} << QStringList {"DISPLAY"};
    QTest::newRow("Wayland asked for beside a working X display")
        << QStringList {"QT_QPA_PLATFORM=wayland", "DISPLAY=" + xDisplay}
        << QStringList {"no Wayland compositor answers", "wayland-0"} << QStringList {"X display", "DISPLAY"};
    QTest::newRow("a framebuffer that is not there")
        << QStringList {"QT_QPA_PLATFORM=linuxfb:fb=/nonexistent/fb0"}
        << QStringList {R"(platform plugin "linuxfb" found no screen)", "/nonexistent/fb0"} << QStringList {"DISPLAY"};
}

// The window cannot be opened: the game says why in one or two lines and
// exits with 1, never with Qt's abort.
void TestRealWindow::startUpFailureSaysWhy()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, said);
    QFETCH(QStringList, notSaid);

    QTemporaryDir runtime; // a private runtime folder with no compositor in it
    QVERIFY(runtime.isValid());
    QProcessEnvironment gameEnvironment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        gameEnvironment.remove(QString::fromLatin1(name));
    gameEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const QString &setting : environment)
        gameEnvironment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));

    QProcess game;
    game.setProcessEnvironment(gameEnvironment);
    game.start(QStringLiteral(TAVROLO_EXECUTABLE), {});
    QVERIFY(game.waitForFinished(10000));

    QCOMPARE(game.exitStatus(), QProcess::NormalExit); // not an abort, no core
    QCOMPARE(game.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(game.readAllStandardError());
    QVERIFY2(errors.startsWith(QLatin1String("Tavrolo: cannot open the game's window: ")), qPrintable(errors));
    QVERIFY2(errors.count(QLatin1Char('\n')) <= 2, qPrintable(errors));
    for (const QString &part : said)
        QVERIFY2(errors.contains(part), qPrintable(errors));
    for (const QString &part : notSaid)
        QVERIFY2(!errors.contains(part), qPrintable(errors));
}

// `tavrolo 2>&1 | head -c1`: the reader of the game's standard error has gone
// when the game warns that it cannot show a reveal picture. The game goes on.
void TestRealWindow::warningToAClosedPipeDoesNotEndTheGame()
{
    QTemporaryDir emptyFolder; // no reveal pictures: the first reveal warns
    QVERIFY(emptyFolder.isValid());
    std::array<int, 2> pipe {};
    QCOMPARE(::pipe2(pipe.data(), O_CLOEXEC), 0);
    ::close(pipe[0]);
    QProcess game;
    startGame(game, emptyFolder.path(), pipe[1]);
    QVERIFY(game.waitForStarted());
    ::close(pipe[1]);

    // The box comes after the warning: it shows only if the warning did not end the game.
    Window box = 0;
    QTRY_VERIFY_WITH_TIMEOUT((box = findShownWindow(m_display, boxTitle)) != 0, 10000);
    QCOMPARE(game.state(), QProcess::Running);
    askToClose(m_display, box);
    QTRY_COMPARE_WITH_TIMEOUT(findShownWindow(m_display, boxTitle), Window(0), 5000);
    askToClose(m_display, findShownWindow(m_display, formTitle));
    QVERIFY(game.waitForFinished(10000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestRealWindow)
#include "tst_realwindow.moc"
