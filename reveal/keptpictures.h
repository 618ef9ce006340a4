#ifndef TAVROLO_REVEAL_KEPTPICTURES_H
#define TAVROLO_REVEAL_KEPTPICTURES_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace tavrolo::reveal {

// What one look at a file's name tells of the file without reading it: which
// file it is, how long, and when its contents and its inode last changed. A
// file a server gives over HTTP (the page's) is told by its validators alone:
// its entity tag, and its time in whole seconds as both times.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; // since the epoch
    std::int64_t changedNs = 0;
    std::string tag {}; // a server's entity tag (ETag), if it gives one

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// A file that gives nothing to know it again by (a server that sends neither
// an entity tag nor a time) cannot be told unchanged.
[[nodiscard]] inline bool knowable(const FileStamp &stamp)
{
    return stamp.device != 0 || stamp.inode != 0 || stamp.modifiedNs != 0 || stamp.changedNs != 0 || !stamp.tag.empty();
}

// A file system writes file times with a grain of its own, so a file written
// again within that grain of an earlier write may keep its times. A file whose
// times are that close to the moment it was read may change unseen, and what
// was read of it is not to be trusted: git's rule for "racily clean" entries.
//
// Times that both fall on whole seconds come from a file system that keeps
// no more (ext3, or FAT with its two seconds). A finer one stamps files from
// the kernel's coarse clock, a timer tick (at most 10 ms) behind the real one.
inline constexpr std::int64_t wholeSecondsGrainNs = 2'000'000'000;
inline constexpr std::int64_t fineGrainNs = 100'000'000;

[[nodiscard]] constexpr std::int64_t fileTimeGrainNs(const FileStamp &stamp)
{
    constexpr std::int64_t second = 1'000'000'000;
    return stamp.modifiedNs % second == 0 && stamp.changedNs % second == 0 ? wholeSecondsGrainNs : fineGrainNs;
}

[[nodiscard]] constexpr bool mayChangeUnseen(const FileStamp &stamp, std::int64_t readAtNs)
{
    const std::int64_t trustedBefore = readAtNs - fileTimeGrainNs(stamp);
    return stamp.modifiedNs >= trustedBefore || stamp.changedNs >= trustedBefore;
}

// What decoding each reveal file gave (a picture, or why it could not be
// used), kept for as long as the file's stamp stays the same, so that an
// unchanged file is decoded once.
template<typename Decoded> class KeptPictures {
public:
    // What the file gave when it was stamped so, if that is kept.
    [[nodiscard]] const Decoded *find(const std::string &name, const FileStamp &stamp) const
    {
        const auto found = m_kept.find(name);
        return found != m_kept.end() && found->second.first == stamp ? &found->second.second : nullptr;
    }

    // Whether anything is kept of the file: only then is a look at it worth its cost.
    [[nodiscard]] bool keepsAny(const std::string &name) const { return m_kept.contains(name); }

    // Keeps what a file stamped `stamp`, looked at `readAtNs` (the file
    // times' clock), gave; forgets it instead when the file may change
    // unseen, or cannot be known again.
    void keep(const std::string &name, const FileStamp &stamp, std::int64_t readAtNs, Decoded decoded)
    {
        if (!knowable(stamp) || mayChangeUnseen(stamp, readAtNs))
            m_kept.erase(name);
        else
            m_kept.insert_or_assign(name, std::pair(stamp, std::move(decoded)));
    }

private:
    std::map<std::string, std::pair<FileStamp, Decoded>> m_kept;
};

} // namespace tavrolo::reveal

#endif
