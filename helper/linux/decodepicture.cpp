#include "decodepicture.h"

#include "rasterformat.h"
#include "revealfilerules.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QSize>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrolo::picturehelper {

using reveal::maxPictureBytes;
using reveal::rasterFormatOf;
using reveal::rasterFormats;
using reveal::refusalOf;
using reveal::statusFromErrno;
using reveal::tooManyPixels;

namespace {

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    FileDescriptor(FileDescriptor &&) = delete;
    FileDescriptor &operator=(FileDescriptor &&) = delete;
    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

// Reads the file's contents: no more than the size it had when it was checked,
// so that a file that keeps growing (or a special file that claims a size of 0)
// cannot make the helper read on. Nothing when it was read, else why not.
std::optional<Status> readPictureFile(const QByteArray &fileName, QByteArray &contents)
{
    // Looked at before it is opened: opening a pipe or a device could block, or do something.
    struct stat info { };
    if (::stat(fileName.constData(), &info) != 0)
        return statusFromErrno(errno);
    if (const std::optional<Status> refusal = refusalOf(info))
        return refusal;

    const FileDescriptor file(::open(fileName.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return statusFromErrno(errno);
    // The name may have been given to another file since it was looked at.
    if (::fstat(file.get(), &info) != 0)
        return statusFromErrno(errno);
    if (const std::optional<Status> refusal = refusalOf(info))
        return refusal;

    contents.resize(static_cast<qsizetype>(info.st_size));
    qsizetype done = 0;
    while (done < contents.size()) {
        const ssize_t got = ::read(file.get(), contents.data() + done, static_cast<size_t>(contents.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return statusFromErrno(errno);
        if (got == 0)
            break; // it shrank since: decode what there is
        done += got;
    }
    contents.truncate(done);
    return std::nullopt;
}

namespace {

std::optional<QByteArray> formatOf(const QByteArray &contents)
{
    const std::string_view start(contents.constData(), static_cast<std::size_t>(contents.size()));
    if (const std::optional<std::string_view> format = rasterFormatOf(start))
        return QByteArray(format->data(), static_cast<qsizetype>(format->size()));
#ifdef TAVROLO_HELPER_TEST_FORMAT
    // The suite's stand-in for a decoder that a file takes over; never in the game's own helper.
    if (start.starts_with(TAVROLO_HELPER_TEST_FORMAT))
        return QByteArray(TAVROLO_HELPER_TEST_FORMAT);
#endif
    return std::nullopt;
}

} // namespace

Decoded decodeContents(QByteArray &contents, const QSize &box)
{
    // The content decides the format, whatever the name's ending says, and
    // only the raster formats are read.
    const std::optional<QByteArray> format = formatOf(contents);
    if (!format)
        return {Status::NotAPicture, {}};
    QBuffer buffer(&contents);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, *format);
    reader.setDecideFormatFromContent(false);
    // The limit is the process's, not the reader's: the helper reads one picture a run.
    QImageReader::setAllocationLimit(static_cast<int>(maxPictureBytes / (1024LL * 1024)));
    if (const QSize size = reader.size(); size.isValid() && tooManyPixels(size.width(), size.height()))
        return {Status::TooMuchMemory, {}};

    // A decoder says nothing of why it failed. Under the address-space limit
    // a malloc that failed leaves ENOMEM (POSIX), the one sign that the
    // picture wanted more memory than it may have.
    errno = 0;
    QImage image = reader.read();
    if (image.isNull())
        return {errno == ENOMEM ? Status::TooMuchMemory : Status::NotAPicture, {}};
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Scaling and converting fail only for want of memory.
    if (image.isNull())
        return {Status::TooMuchMemory, {}};
    return {Status::Decoded, image};
}

void loadDecoders()
{
    const auto loadDecoder = [](const QByteArray &format) {
        QByteArray nothing;
        QBuffer buffer(&nothing);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        static_cast<void>(reader.canRead()); // finds, and so loads, the format's decoder
    };
    for (const std::string_view format : rasterFormats)
        loadDecoder(QByteArray(format.data(), static_cast<qsizetype>(format.size())));
#ifdef TAVROLO_HELPER_TEST_FORMAT
    loadDecoder(TAVROLO_HELPER_TEST_FORMAT);
#endif
    // The usual path once, on a tiny bitmap, so that its code is in place.
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    QImage tiny(2, 2, QImage::Format_RGB888);
    tiny.fill(Qt::white);
    tiny.save(&buffer, "BMP");
    buffer.close();
    static_cast<void>(decodeContents(bitmap, QSize(1, 1)));
}

} // namespace tavrolo::picturehelper
