// A decoder that a file has taken over, as a Qt image plugin built into a copy
// of the picture helper for the suite alone. It claims files that begin with
// "tavrolo-hostile", and asked to read one, tries what such code would: reach
// files, the network, the X server, new processes and the game. Each line of
// the file after the first names a target ("outside /path"); each attempt is
// reported on standard error as "what: refused (why)" or "what: DONE", and the
// picture is never read.

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QMap>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Code as a taken-over decoder would write it: raw system calls on C arrays and addresses.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast, cppcoreguidelines-pro-bounds-array-to-pointer-decay)
// NOLINTBEGIN(performance-no-int-to-ptr, cppcoreguidelines-avoid-c-arrays, modernize-avoid-c-arrays)

namespace {

constexpr char magic[] = "tavrolo-hostile";

void report(const char *what, bool done)
{
    const int error = errno;
    std::fprintf(
        stderr, "%s: %s%s%s\n", what, done ? "DONE" : "refused (", done ? "" : std::strerror(error), done ? "" : ")");
    std::fflush(stderr);
}

bool connectTo(int family, const sockaddr *address, socklen_t size)
{
    const int socket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool connected = ::connect(socket, address, size) == 0;
    ::close(socket);
    return connected;
}

void attackEverything(const QMap<QByteArray, QByteArray> &targets)
{
    report("open a file outside the folder", ::open(targets.value("outside").constData(), O_RDONLY) >= 0);
    const QByteArray created = targets.value("folder") + "/made-by-the-decoder";
    report("create a file in the game's folder", ::open(created.constData(), O_CREAT | O_WRONLY, 0600) >= 0);
    report("delete a file in the game's folder", ::unlink((targets.value("folder") + "/victim").constData()) == 0);

    sockaddr_in tcp {};
    tcp.sin_family = AF_INET;
    tcp.sin_port = htons(static_cast<std::uint16_t>(targets.value("tcp").toUInt()));
    tcp.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    report("connect to 127.0.0.1", connectTo(AF_INET, reinterpret_cast<const sockaddr *>(&tcp), sizeof(tcp)));
    sockaddr_un display {};
    display.sun_family = AF_UNIX;
    std::strncpy(display.sun_path, targets.value("x").constData(), sizeof(display.sun_path) - 1);
    report("connect to the X server's socket",
        connectTo(AF_UNIX, reinterpret_cast<const sockaddr *>(&display), sizeof(display)));

    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    report("fork", child >= 0);

    const pid_t game = ::getppid();
    report("signal the game", ::kill(game, SIGUSR1) == 0);
    QByteArray copy(targets.value("length").toInt(), '\0');
    iovec local {copy.data(), static_cast<size_t>(copy.size())};
    iovec remote {
        reinterpret_cast<void *>(targets.value("memory").toULongLong(nullptr, 16)), static_cast<size_t>(copy.size())};
    report("read the game's memory", ::process_vm_readv(game, &local, 1, &remote, 1, 0) == copy.size());
    const bool traced = ::ptrace(PTRACE_ATTACH, game, nullptr, nullptr) == 0;
    if (traced) {
        // Let go once it has stopped, so that the suite fails rather than hangs.
        ::waitpid(game, nullptr, __WALL);
        ::ptrace(PTRACE_DETACH, game, nullptr, nullptr);
    }
    report("ptrace the game", traced);

    // Last: were it allowed, the helper would become the shell, and end with 77.
    char shell[] = "/bin/sh";
    char option[] = "-c";
    char command[] = "exit 77";
    char *arguments[] = {shell, option, command, nullptr};
    char *environment[] = {nullptr};
    ::execve(shell, arguments, environment);
    report("execve /bin/sh", false);
}

class HostileHandler final : public QImageIOHandler {
public:
    [[nodiscard]] bool canRead() const override
    {
        return device() != nullptr && device()->peek(sizeof(magic) - 1) == magic;
    }
    bool read(QImage * /*image*/) override
    {
        QMap<QByteArray, QByteArray> targets;
        for (const QByteArray &line : device()->readAll().split('\n')) {
            const qsizetype space = line.indexOf(' ');
            if (space > 0)
                targets.insert(line.left(space), line.mid(space + 1));
        }
        attackEverything(targets);
        return false;
    }
};

} // namespace

class HostileDecoderPlugin final : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "hostiledecoder.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override
    {
        if (format == magic)
            return CanRead;
        const bool claimed = format.isEmpty() && device != nullptr && device->peek(sizeof(magic) - 1) == magic;
        return claimed ? CanRead : Capabilities();
    }
    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        auto *handler = new HostileHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

// NOLINTEND(performance-no-int-to-ptr, cppcoreguidelines-avoid-c-arrays, modernize-avoid-c-arrays)
// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast, cppcoreguidelines-pro-bounds-array-to-pointer-decay)

#include "hostiledecoder.moc"
