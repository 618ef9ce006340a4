#include "pagereveal.h"

#include "picturelimits.h"
#include "revealpolicy.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace reveal = tavrolo::reveal;

// What the page's script does for the reveal (pagecontrols.js). Each fills in
// the file's validators as the server gave them: its entity tag (empty if
// none) and its time in milliseconds since 1970 (0 if none); both are left
// out for a tag longer than the room given.
extern "C" {
// Asks the server for the file's validators alone; 0 if no answer came.
int tavrolo_look_at_file(const char *fileName, char *tag, int tagSize, double *modifiedMs);
// Reads and decodes the file at that size: the bitmap's number, or 0 with the
// failure's number; and when it was read, in milliseconds since 1970.
int tavrolo_read_picture(const char *fileName, int width, int height, int *failure, char *tag, int tagSize,
    double *modifiedMs, double *readAtMs);
void tavrolo_release_picture(int picture);
}

PageBitmap::~PageBitmap()
{
    tavrolo_release_picture(m_number);
}

namespace {

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// Room for an entity tag: a file whose tag is longer is told as giving no
// validator at all, and is read at each reveal.
constexpr std::size_t tagRoom = 1024;

// A file as its server tells it: its entity tag and its time, as both its times.
tavrolo::FileStamp stampOf(const std::array<char, tagRoom> &tag, double modifiedMs)
{
    const auto modifiedNs = static_cast<std::int64_t>(std::llround(modifiedMs)) * nanosecondsPerMillisecond;
    return {.modifiedNs = modifiedNs, .changedNs = modifiedNs, .tag = tag.data()};
}

} // namespace

std::string PageReveal::reasonFromPage(int failure) const
{
    switch (failure) {
    case static_cast<int>(ReaderEnd::PastTheDeadline): return reveal::pastTheDeadline(m_deadlineMilliseconds);
    case static_cast<int>(ReaderEnd::Crashed): return std::string(reveal::reason(reveal::HelperFailure::Crashed));
    default: return std::string(reveal::reasonForEnd(reveal::HelperEnd::Exited, failure));
    }
}

const PageReveal::Given *PageReveal::keptFor(const std::string &fileName, tavrolo::PixelSize size)
{
    // Only a file something is kept of costs the server a look.
    if (!m_kept.keepsAny(fileName))
        return nullptr;
    std::array<char, tagRoom> tag {};
    double modifiedMs = 0;
    if (tavrolo_look_at_file(fileName.c_str(), tag.data(), static_cast<int>(tag.size()), &modifiedMs) == 0)
        return nullptr;
    const Given *kept = m_kept.find(fileName, stampOf(tag, modifiedMs));
    return kept != nullptr && kept->size == size ? kept : nullptr;
}

PageReveal::Given PageReveal::readAnew(const std::string &fileName, tavrolo::PixelSize size)
{
    std::array<char, tagRoom> tag {};
    double modifiedMs = 0;
    double readAtMs = 0;
    int failure = 0;
    const int number = tavrolo_read_picture(fileName.c_str(), static_cast<int>(size.width),
        static_cast<int>(size.height), &failure, tag.data(), static_cast<int>(tag.size()), &modifiedMs, &readAtMs);
    Given given {size, number > 0 ? std::make_shared<const PageBitmap>(number) : nullptr,
        number > 0 ? std::string() : reasonFromPage(failure)};
    // What the file gave, its reader's deadline or crash too, costs its reading once.
    const auto readAtNs = static_cast<std::int64_t>(std::llround(readAtMs)) * nanosecondsPerMillisecond;
    m_kept.keep(fileName, stampOf(tag, modifiedMs), readAtNs, given);
    return given;
}

tavrolo::PictureLoad PageReveal::load(const std::string &fileName, tavrolo::Hand hand, tavrolo::PixelSize size)
{
    const Given *kept = keptFor(fileName, size);
    const Given given = kept != nullptr ? *kept : readAnew(fileName, size);
    if (!given.picture)
        return {nullptr, given.failure};
    return {std::make_unique<PagePicture>(given.picture, hand), {}};
}
