#include "startupfailure.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The platform plugins Qt names in its messages, by what happened to them.
struct PluginReport {
    QStringList notInstalled; // "Could not find the Qt platform plugin"
    QStringList failed; // found, but could not reach its window system
    QString installed; // Qt's list of the plugins it has
};

PluginReport readPluginReport(const QStringList &qtMessages)
{
    static const QRegularExpression notFound(QStringLiteral(R"re(Could not find the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression notLoaded(QStringLiteral(R"re(Could not load the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression available(
        QStringLiteral(R"re(Available platform plugins are: ([^\n]*?)\.?\s*$)re"), QRegularExpression::MultilineOption);
    PluginReport report;
    for (const QString &message : qtMessages) {
        if (const auto match = notFound.match(message); match.hasMatch())
            report.notInstalled << match.captured(1);
        if (const auto match = notLoaded.match(message); match.hasMatch())
            report.failed << match.captured(1);
        if (const auto match = available.match(message); match.hasMatch())
            report.installed = match.captured(1);
    }
    return report;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Where a Wayland client looks for its compositor.
QString waylandSocket(const QProcessEnvironment &environment)
{
    QString name = environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    if (QDir::isAbsolutePath(name))
        return name;
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

// What went wrong with one plugin that was found but could not start.
QString failedPlugin(const QString &plugin, const QProcessEnvironment &environment, const QString &lastQtMessage)
{
    if (plugin == QLatin1String("xcb")) {
        const QString display = environment.value(QStringLiteral("DISPLAY"));
        return display.isEmpty() ? QStringLiteral("no X display is set (DISPLAY is empty)")
                                 : QStringLiteral("the X display %1 does not answer").arg(quoted(display));
    }
    if (plugin.startsWith(QLatin1String("wayland")))
        return QStringLiteral("no Wayland compositor answers at %1").arg(quoted(waylandSocket(environment)));
    return QStringLiteral("the platform plugin %1 could not start (%2)").arg(quoted(plugin), lastQtMessage);
}

// The first line of one of Qt's messages (the rest is Qt's advice to reinstall),
// without its full stop, to go in brackets.
QString reasonFrom(const QString &qtMessage)
{
    QString line = qtMessage.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (line.endsWith(QLatin1Char('.')))
        line.chop(1);
    return line.isEmpty() ? QStringLiteral("Qt gave no reason") : line;
}

QString lastLine(const QStringList &qtMessages)
{
    return reasonFrom(qtMessages.value(qtMessages.size() - 1));
}

} // namespace

QString explainStartUpFailure(const QStringList &qtMessages, const QProcessEnvironment &environment)
{
    const PluginReport report = readPluginReport(qtMessages);
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    const bool noDisplaySet = environment.value(QStringLiteral("DISPLAY")).isEmpty()
        && environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();

    if (!report.notInstalled.isEmpty()) {
        return QStringLiteral("the platform plugin %1 is not installed.\nInstalled platform plugins: %2.")
            .arg(quoted(report.notInstalled.join(QLatin1String("\", \""))), report.installed);
    }
    const bool onlyDesktopPlugins
        = std::all_of(report.failed.cbegin(), report.failed.cend(), [](const QString &plugin) {
              return plugin == QLatin1String("xcb") || plugin.startsWith(QLatin1String("wayland"));
          });
    if (noDisplaySet && platform.isEmpty() && onlyDesktopPlugins) {
        return QStringLiteral("no display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
                              "Start it from a desktop session, or under xvfb-run.");
    }
    QStringList causes;
    for (const QString &plugin : report.failed)
        causes << failedPlugin(plugin, environment, lastLine(qtMessages));
    if (causes.isEmpty()) {
        // A plugin that gave up on its own, without Qt's report on plugins.
        const QString name
            = platform.isEmpty() ? QStringLiteral("the default") : quoted(platform.section(QLatin1Char(':'), 0, 0));
        causes << QStringLiteral("the platform plugin %1 could not start (%2)").arg(name, lastLine(qtMessages));
    }
    return causes.join(QLatin1String(", and ")) + QLatin1Char('.');
}

QString explainNoScreen(const QString &platform, const QStringList &qtMessages)
{
    // The plugin's first complaint names the cause; the later ones follow from it.
    return QStringLiteral("the platform plugin %1 found no screen (%2).")
        .arg(quoted(platform), reasonFrom(qtMessages.value(0)));
}
