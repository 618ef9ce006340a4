#ifndef TAVROLO_REVEAL_REVEALPOLICY_H
#define TAVROLO_REVEAL_REVEALPOLICY_H

#include "filelook.h"
#include "keptpictures.h"
#include "picturelimits.h"
#include "pictureorreason.h"
#include "picturewire.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The reveal's rules, the same for every front end: which files need a
// helper, what is kept of what a helper gave and for how long, and what a
// helper's end tells the player. (When a helper is made ready is the turn
// cycle's to say.) A front end brings only its
// mechanics: a look at a file's name, a process held to its limits, and the
// pixels' container. Standard C++ only.
namespace tavrolo::reveal {

// How a helper that gave no whole answer ended, as the platform tells it.
enum class HelperEnd : std::uint8_t {
    Exited, // with a status of its own
    OutOfProcessorTime, // its processor time limit ended it
    Crashed, // anything else that ended it: a signal, an exception
};

// Why the file could not be used, from how its helper ended.
constexpr std::string_view reasonForEnd(HelperEnd end, int exitStatus)
{
    switch (end) {
    case HelperEnd::OutOfProcessorTime: return reason(HelperFailure::OutOfProcessorTime);
    case HelperEnd::Crashed: return reason(HelperFailure::Crashed);
    case HelperEnd::Exited: break;
    }
    // A status the helper gives for a file; any other is no answer of a helper's.
    if (exitStatus == 0)
        return reason(HelperFailure::AnswerNotWhole);
    if (exitStatus >= static_cast<int>(Status::BadRequest) && exitStatus <= static_cast<int>(lastStatus))
        return reason(static_cast<Status>(exitStatus));
    return reason(HelperFailure::Crashed);
}

// Whether a helper's end says anything of the file. One that could not be
// held to its limits, could not wall itself in, or could not write its answer
// failed for the machine's doing, not the file's: that is not kept, and the
// next reveal tries again.
constexpr bool endIsAboutTheFile(HelperEnd end, int exitStatus)
{
    return end != HelperEnd::Exited
        || (exitStatus != static_cast<int>(Status::NotLimited) && exitStatus != static_cast<int>(Status::NotConfined)
            && exitStatus != static_cast<int>(Status::NotWritten));
}

// What a reveal got by asking a helper for a file.
template<typename Decoded> struct HelperGave {
    Decoded decoded;
    // False where no helper could be had: that says nothing of the file, is
    // not kept, and the next reveal tries again.
    bool aboutTheFile = true;
    // The file as its reader found it, where the reading tells it (a server's
    // answer gives the file's validators with the file): what is kept goes
    // by this rather than by the look taken before.
    std::optional<FileLook> readAs {};
};

// What the game makes of what a helper wrote and how it ended, whatever it
// wrote: the picture's size, its pixels following the answer's header; or,
// when there is none, why, and whether that says anything of the file (as
// endIsAboutTheFile()).
using AnswerRead = HelperGave<PictureOrReason<std::optional<PixelSize>>>;
inline AnswerRead readAnswer(std::string_view answer, PixelSize box, HelperEnd end, int exitStatus)
{
    const auto failed = [](std::string_view why, bool aboutTheFile = true) {
        return AnswerRead {{std::nullopt, std::string(why)}, aboutTheFile};
    };
    if (answer.size() > largestAnswerBytes(box))
        return failed(reason(HelperFailure::AnswerTooLarge));
    // Only a helper that says it decoded the file is believed, and only for a whole answer.
    if (end != HelperEnd::Exited || exitStatus != 0)
        return failed(reasonForEnd(end, exitStatus), endIsAboutTheFile(end, exitStatus));
    if (const std::optional<PixelSize> size = wholeAnswer(answer, box))
        return {{size, {}}};
    return failed(reason(HelperFailure::AnswerNotWhole));
}

// What each reveal file gave (`Decoded`: a PictureOrReason), kept while the file's stamp
// stays and the box is the same, so that an unchanged file costs a helper once.
template<typename Decoded> class RevealPolicy {
public:
    // Whether anything is kept of the file: only then is a costly look at it
    // (a server's) worth taking before the reveal.
    [[nodiscard]] bool keepsAny(const std::string &name) const { return m_kept.keepsAny(name); }

    // Whether revealing the file would need a helper: it may be read, and
    // nothing is kept of it.
    [[nodiscard]] bool needsHelper(const std::string &name, const FileLook &look, PixelSize box) const
    {
        return !look.refusal && kept(name, look, box) == nullptr;
    }

    // Whether any of the files (`lookAt(name)` looks at one) would: the helper is then started ahead.
    template<typename LookAt>
    [[nodiscard]] bool anyNeedsHelper(const std::vector<std::string> &names, PixelSize box, LookAt lookAt) const
    {
        return std::any_of(
            names.begin(), names.end(), [&](const std::string &name) { return needsHelper(name, lookAt(name), box); });
    }

    // What to show for the file: its refusal, what is kept of it, or what
    // `askHelper()` gives (a HelperGave<Decoded>), which is kept, a failure
    // too: a file that costs a helper its deadline costs it once.
    template<typename AskHelper>
    [[nodiscard]] Decoded reveal(const std::string &name, const FileLook &look, PixelSize box, AskHelper askHelper)
    {
        if (look.refusal) {
            Decoded refused {};
            refused.failure = std::string(reason(*look.refusal));
            return refused;
        }
        if (const Decoded *unchanged = kept(name, look, box))
            return *unchanged;
        HelperGave<Decoded> gave = askHelper();
        const FileLook &keptAs = gave.readAs ? *gave.readAs : look;
        if (gave.aboutTheFile)
            m_kept.keep(name, keptAs.stamp, keptAs.atNs, Kept {box, gave.decoded});
        return std::move(gave.decoded);
    }

private:
    struct Kept {
        PixelSize box;
        Decoded decoded;
    };

    [[nodiscard]] const Decoded *kept(const std::string &name, const FileLook &look, PixelSize box) const
    {
        const Kept *found = m_kept.find(name, look.stamp);
        return found != nullptr && found->box == box ? &found->decoded : nullptr;
    }

    KeptPictures<Kept> m_kept;
};

} // namespace tavrolo::reveal

#endif
