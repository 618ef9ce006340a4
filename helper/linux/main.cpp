// The picture helper: decodes one reveal picture for the game, in a process of
// its own, so that nothing a file does can reach the game's memory, time or life.
// The game starts it ahead of the reveal, under a first memory limit; it loads
// its decoders, waits for the request, tightens its memory limit, reads the
// file, walls itself in (sandbox.h), decodes, answers and ends.

#include "decodepicture.h"
#include "memoryexhaustion.h"
#include "picturelimits.h"
#include "picturemessages.h"
#include "sandbox.h"

#include <QByteArray>
#include <QImage>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tavrolo::picturehelper;
using namespace tavrolo::reveal;

namespace {

[[noreturn]] void exitWith(Status status)
{
    ::_exit(static_cast<int>(status));
}

// Threads a decoder starts get small stacks, and all share one heap, so that
// the address space the budget allows goes to pictures.
void keepThreadsSmall()
{
    constexpr std::size_t threadStackBytes = std::size_t {256} * 1024;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0) {
        pthread_attr_setstacksize(&attributes, threadStackBytes);
        pthread_setattr_default_np(&attributes);
        pthread_attr_destroy(&attributes);
    }
    mallopt(M_ARENA_MAX, 1);
}

// Waits for the game's request on standard input, to its end: a byte past
// the longest tells a request too long.
std::optional<Request> readRequest()
{
    QByteArray bytes;
    bytes.resize(maxRequestBytes + 1);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(STDIN_FILENO, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return decodeRequest(bytes);
}

// From here on the helper may take no more than the budget beyond what it holds.
bool limitMemory()
{
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "re")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    if (pages <= 0)
        return false;
    const auto limit = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + memoryBudgetBytes);
    const rlimit addressSpace {limit, limit};
    return ::setrlimit(RLIMIT_AS, &addressSpace) == 0;
}

bool writeAll(const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// 32-bit rows have no padding: the pixels go in one piece.
bool writeAnswer(const QImage &image)
{
    const QByteArray header = answerHeader(image);
    const auto *pixels
        = reinterpret_cast<const char *>(image.constBits()); // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    return writeAll(header.constData(), static_cast<std::size_t>(header.size()))
        && writeAll(pixels, static_cast<std::size_t>(image.sizeInBytes()));
}

} // namespace

int main()
{
    reportMemoryExhaustion<exitWith>();
    keepThreadsSmall();
    loadDecoders();
    Sandbox sandbox;

    const std::optional<Request> request = readRequest();
    if (!request)
        exitWith(Status::BadRequest);
    // The machine's doing, not the file's: the game says so and reads it again next time.
    if (!limitMemory())
        exitWith(Status::NotLimited);
    QByteArray contents;
    if (const std::optional<Status> failure = readPictureFile(request->fileName, contents))
        exitWith(*failure);

    // From here on the helper holds all it needs: nothing a decoder does can
    // reach beyond it. Without its walls it decodes nothing.
    if (!sandbox.enter())
        exitWith(Status::NotConfined);
    const Decoded decoded = decodeContents(contents, request->box);
    if (decoded.status != Status::Decoded)
        exitWith(decoded.status);
    if (!writeAnswer(decoded.image))
        exitWith(Status::NotWritten);
    exitWith(Status::Decoded);
}
