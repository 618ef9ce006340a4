#include "pagereveal.h"

#include "picturelimits.h"
#include "printablequote.h"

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
// The reader's deadline in force: the game's, or a test's.
int tavrolo_reveal_deadline_in_force(int gamesDeadline);
void tavrolo_set_reader_rules(int deadline, int startBudget, int pastTheDeadline, int crashed, int notStarted);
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
// The page's reader, as reveal.js starts it.
constexpr std::string_view readerScript = "reveal-worker.js";

std::int64_t nanoseconds(double milliseconds)
{
    return static_cast<std::int64_t>(std::llround(milliseconds)) * nanosecondsPerMillisecond;
}

// A file as its server tells it: its entity tag and its time, as both its times.
reveal::FileStamp stampOf(const std::array<char, tagRoom> &tag, double modifiedMs)
{
    return {.modifiedNs = nanoseconds(modifiedMs), .changedNs = nanoseconds(modifiedMs), .tag = tag.data()};
}

} // namespace

PageReveal::PageReveal() : m_deadlineMilliseconds(tavrolo_reveal_deadline_in_force(reveal::deadlineMilliseconds))
{
    tavrolo_set_reader_rules(m_deadlineMilliseconds, reveal::startBudgetMilliseconds(m_deadlineMilliseconds),
        static_cast<int>(ReaderEnd::PastTheDeadline), static_cast<int>(ReaderEnd::Crashed),
        static_cast<int>(ReaderEnd::NotStarted));
}

std::string PageReveal::reasonFromPage(int failure) const
{
    switch (failure) {
    case static_cast<int>(ReaderEnd::PastTheDeadline): return reveal::pastTheDeadline(m_deadlineMilliseconds);
    case static_cast<int>(ReaderEnd::Crashed): return std::string(reveal::reason(reveal::HelperFailure::Crashed));
    case static_cast<int>(ReaderEnd::NotStarted):
        return reveal::helperNotStarted(tavrolo::printableQuote(readerScript));
    default: return std::string(reveal::reasonForEnd(reveal::HelperEnd::Exited, failure));
    }
}

reveal::FileLook PageReveal::lookAt(const std::string &fileName) const
{
    // A file first read tells its validators with it: only one kept is worth asking the server of first.
    reveal::FileLook look;
    if (!m_policy.keepsAny(fileName))
        return look;
    std::array<char, tagRoom> tag {};
    double modifiedMs = 0;
    if (tavrolo_look_at_file(fileName.c_str(), tag.data(), static_cast<int>(tag.size()), &modifiedMs) != 0)
        look.stamp = stampOf(tag, modifiedMs);
    return look;
}

reveal::HelperGave<PageReveal::Given> PageReveal::read(const std::string &fileName, tavrolo::PixelSize size) const
{
    std::array<char, tagRoom> tag {};
    double modifiedMs = 0;
    double readAtMs = 0;
    int failure = 0;
    const int number = tavrolo_read_picture(fileName.c_str(), static_cast<int>(size.width),
        static_cast<int>(size.height), &failure, tag.data(), static_cast<int>(tag.size()), &modifiedMs, &readAtMs);
    reveal::HelperGave<Given> gave;
    if (number > 0)
        gave.decoded.picture = std::make_shared<const PageBitmap>(number);
    else
        gave.decoded.failure = reasonFromPage(failure);
    gave.aboutTheFile = number > 0 || failure != static_cast<int>(ReaderEnd::NotStarted);
    gave.readAs = reveal::FileLook {.stamp = stampOf(tag, modifiedMs), .atNs = nanoseconds(readAtMs)};
    return gave;
}

tavrolo::PictureLoad PageReveal::load(const std::string &fileName, tavrolo::Hand hand, tavrolo::PixelSize size)
{
    const Given given = m_policy.reveal(fileName, lookAt(fileName), size, [&] { return read(fileName, size); });
    if (!given.picture)
        return {nullptr, given.failure};
    return {std::make_unique<PagePicture>(given.picture, hand), {}};
}
