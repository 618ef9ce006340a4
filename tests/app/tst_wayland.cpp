// The built program under a real Wayland compositor: Debian's weston, headless,
// started by the test in a private runtime folder. What the game asks of the
// compositor is read from its own protocol log (WAYLAND_DEBUG=1).

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

constexpr const char *socketName = "tavrolo-test";

// One top-level window as the game described it to the compositor.
struct Toplevel {
    QString title;
    QString appId;
    QSize minimumSize;
    QSize maximumSize;
    QString parent; // the object id of the window it is a child of
};

// The xdg_toplevel requests in a client's protocol log, by object id.
QMap<QString, Toplevel> toplevelsIn(const QString &log)
{
    static const QRegularExpression request(QStringLiteral(
        R"re(-> xdg_toplevel@(\d+)\.(set_title|set_app_id|set_min_size|set_max_size|set_parent)\((.*)\))re"));
    static const QRegularExpression size(QStringLiteral(R"re((\d+), (\d+))re"));
    static const QRegularExpression text(QStringLiteral(R"re("(.*)")re"));
    static const QRegularExpression object(QStringLiteral(R"re(xdg_toplevel@(\d+))re"));
    QMap<QString, Toplevel> toplevels;
    for (auto it = request.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        Toplevel &toplevel = toplevels[match.captured(1)];
        const QString name = match.captured(2);
        const QString arguments = match.captured(3);
        const auto asSize = [&] {
            const auto numbers = size.match(arguments);
            return QSize(numbers.captured(1).toInt(), numbers.captured(2).toInt());
        };
        if (name == QLatin1String("set_title"))
            toplevel.title = text.match(arguments).captured(1);
        else if (name == QLatin1String("set_app_id"))
            toplevel.appId = text.match(arguments).captured(1);
        else if (name == QLatin1String("set_min_size"))
            toplevel.minimumSize = asSize();
        else if (name == QLatin1String("set_max_size"))
            toplevel.maximumSize = asSize();
        else
            toplevel.parent = object.match(arguments).captured(1);
    }
    return toplevels;
}

QString idOfToplevelTitled(const QMap<QString, Toplevel> &toplevels, const QString &title)
{
    for (auto it = toplevels.cbegin(); it != toplevels.cend(); ++it) {
        if (it->title == title)
            return it.key();
    }
    return {};
}

} // namespace

class TestWayland : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void turnPlaysUnderACompositor();

private:
    QTemporaryDir m_runtime; // private to this user, as XDG_RUNTIME_DIR must be
    QProcess m_compositor;
};

void TestWayland::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_compositor.setProcessEnvironment(environment);
    m_compositor.setProcessChannelMode(QProcess::MergedChannels);
    m_compositor.start(QStringLiteral(TAVROLO_WESTON),
        {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
            QStringLiteral("--socket=%1").arg(QLatin1String(socketName)), QStringLiteral("--idle-time=0"),
            QStringLiteral("--width=1024"), QStringLiteral("--height=768")});
    QVERIFY2(m_compositor.waitForStarted(), qPrintable(m_compositor.errorString()));
    const QString socket = QDir(m_runtime.path()).filePath(QLatin1String(socketName));
    QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(socket) || m_compositor.state() == QProcess::NotRunning,
        "weston did not open its socket", 10000);
    QVERIFY2(m_compositor.state() == QProcess::Running, m_compositor.readAll().constData());
}

void TestWayland::cleanupTestCase()
{
    m_compositor.terminate();
    if (!m_compositor.waitForFinished(5000))
        m_compositor.kill();
}

// The window maps with the menu entry's app id and its fixed size, a turn
// plays to the outcome box, and the box is a child of the window.
void TestWayland::turnPlaysUnderACompositor()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY")); // nothing to fall back to
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(socketName));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
    QProcess game;
    game.setProcessEnvironment(environment);
    game.setWorkingDirectory(QStringLiteral(TAVROLO_SAMPLES_DIR));
    game.setChildProcessModifier([] { std::signal(SIGTERM, SIG_DFL); });
    game.start(QStringLiteral(TAVROLO_EXECUTABLE), {});
    QVERIFY(game.waitForStarted());

    // No input reaches a headless compositor, so the turn ends with the box open.
    QString log;
    QMap<QString, Toplevel> toplevels;
    const QDeadlineTimer deadline(15000);
    while (idOfToplevelTitled(toplevels, QStringLiteral("Tavrolo")).isEmpty() && game.state() == QProcess::Running
        && !deadline.hasExpired()) {
        game.waitForReadyRead(100);
        log += QString::fromLocal8Bit(game.readAllStandardError());
        toplevels = toplevelsIn(log);
    }
    QCOMPARE(game.state(), QProcess::Running);

    const QString form = idOfToplevelTitled(toplevels, QStringLiteral("Form1"));
    const QString box = idOfToplevelTitled(toplevels, QStringLiteral("Tavrolo"));
    QVERIFY2(!form.isEmpty(), "the window never mapped");
    QVERIFY2(!box.isEmpty(), "no outcome box within 15 s");
    QCOMPARE(toplevels[form].appId, QStringLiteral("org.tavrolo.Tavrolo"));
    QCOMPARE(toplevels[form].minimumSize, QSize(413, 330));
    QCOMPARE(toplevels[form].maximumSize, QSize(413, 330));
    QCOMPARE(toplevels[box].parent, form);
    QCOMPARE(toplevels[box].appId, QStringLiteral("org.tavrolo.Tavrolo"));
    // The computer's hand came from the sample pictures: no warning among the protocol lines.
    const QStringList said = log.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^Tavrolo:")));
    QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));

    game.terminate();
    QVERIFY(game.waitForFinished(10000));
    QCOMPARE(game.exitStatus(), QProcess::CrashExit); // ended by the signal sent...
    QCOMPARE(game.exitCode(), SIGTERM); // ...not by a fault of its own
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
