#include "revealpictureloader.h"

#include "answerpipe.h"
#include "bitmaps.h"
#include "deadline.h"
#include "printablequote.h"
#include "revealfilerules.h"
#include "widetext.h"

#include <array>
#include <string>
#include <vector>

namespace reveal = tavrolo::reveal;
using reveal::HelperFailure;
using reveal::Status;

namespace {

// The file's whole path, by which the helper, in a folder of its own, opens
// it. Past MAX_PATH, in the form that reaches it where Windows has not been
// told to allow long paths.
std::wstring wholePath(const std::wstring &fileName)
{
    const DWORD length = GetFullPathNameW(fileName.c_str(), 0, nullptr, nullptr);
    std::wstring path(length, L'\0');
    const DWORD written = length == 0 ? 0 : GetFullPathNameW(fileName.c_str(), length, path.data(), nullptr);
    if (written == 0 || written >= length)
        return fileName;
    path.resize(written);
    const bool alreadyLong = path.starts_with(LR"(\\?\)");
    if (path.size() < MAX_PATH || alreadyLong)
        return path;
    if (path.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + path.substr(2); // a share's
    return LR"(\\?\)" + path;
}

// How a helper ended, from the status it ended with, in the reveal's terms.
struct EndOfHelper {
    reveal::HelperEnd end;
    int status;
};
EndOfHelper endOfHelper(DWORD exitCode)
{
    // A status past an int's range is Windows' own (an exception's), which the reveal calls a crash.
    return {exitCode == outOfProcessorTime ? reveal::HelperEnd::OutOfProcessorTime : reveal::HelperEnd::Exited,
        exitCode <= 0xFFFF ? static_cast<int>(exitCode) : -1};
}

// One look at the file's name, without reading it, as the reveal's rules
// take it, at a time taken before it.
reveal::FileLook lookAt(const std::wstring &path)
{
    const std::int64_t atNs = reveal::fileClockNowNs();
    const KernelHandle file = reveal::openRevealFile(path, FILE_READ_ATTRIBUTES);
    reveal::FileLook look;
    if (file)
        look = reveal::lookAtOpenFile(file.get());
    else
        look.refusal = reveal::statusOfError(GetLastError());
    look.atNs = atNs;
    return look;
}

} // namespace

RevealPictureLoader::RevealPictureLoader() : RevealPictureLoader(installedHelper())
{
}

RevealPictureLoader::RevealPictureLoader(std::wstring helperProgram, JobCalls jobCalls, DWORD deadlineMilliseconds)
    : m_helperProgram(std::move(helperProgram)),
      m_helperToken(loweredToken()),
      m_jobCalls(jobCalls),
      m_deadlineMilliseconds(deadlineMilliseconds)
{
}

// A waiting helper ends with its job.
RevealPictureLoader::~RevealPictureLoader() = default;

void RevealPictureLoader::startHelperAheadFor(const std::vector<std::wstring> &fileNames, tavrolo::PixelSize box)
{
    if (stillWaiting(m_waitingHelper))
        return;
    std::vector<std::string> paths; // as the reveal names them
    paths.reserve(fileNames.size());
    for (const std::wstring &fileName : fileNames)
        paths.push_back(narrow(wholePath(fileName)));
    if (!m_policy.anyNeedsHelper(paths, box, [](const std::string &path) { return lookAt(widen(path)); }))
        return;
    // The reveal that needs it starts one again, and says why it could not.
    m_waitingHelper = startHelperInItsJob(m_helperProgram, m_helperToken.get(), m_jobCalls, box).helper;
    m_helpersStarted += m_waitingHelper ? 1 : 0;
}

std::wstring RevealPictureLoader::installedHelper()
{
    // The game's own path, however long; none if Windows cannot say it.
    std::wstring game(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, game.data(), static_cast<DWORD>(game.size()))) == game.size())
        game.resize(game.size() * 2);
    game.resize(length);
    return folderOf(game) + TAVROLO_HELPER_FILE; // the build names it
}

RevealPictureLoader::Loaded RevealPictureLoader::load(
    const std::wstring &fileName, tavrolo::PixelSize box, COLORREF background)
{
    const std::wstring path = wholePath(fileName);
    const Decoded decoded = m_policy.reveal(narrow(path), lookAt(path), box, [&] { return askHelper(path, box); });
    if (decoded.failed())
        return {nullptr, decoded.failure};
    // Made anew at each reveal from the pixels kept: the next one tries again.
    Bitmap bitmap = opaquePicture(decoded.picture.size, decoded.picture.bytes, background);
    if (!bitmap)
        return {nullptr, std::string(reveal::gameOutOfMemory)};
    return {std::move(bitmap), {}};
}

// The helper waiting for this reveal, or one started now; why none, if none.
// CreateProcess returns with the helper made or not: there is no start to
// wait for, so no start budget (picturelimits.h) to keep.
RevealPictureLoader::Helper RevealPictureLoader::helperForTheReveal(tavrolo::PixelSize box)
{
    std::unique_ptr<PictureHelperProcess> waiting = std::move(m_waitingHelper);
    if (stillWaiting(waiting))
        return {std::move(waiting), {}};
    StartedHelper started = startHelperInItsJob(m_helperProgram, m_helperToken.get(), m_jobCalls, box);
    m_helpersStarted += started.helper ? 1 : 0;
    if (started.helper)
        return {std::move(started.helper), {}};
    // Not the file's doing: the next reveal tries again.
    if (started.failure == StartFailure::NotLimited)
        return {nullptr, std::string(reveal::reason(Status::NotLimited))};
    return {nullptr, reveal::helperNotStarted(tavrolo::printableQuote(narrow(m_helperProgram)))};
}

reveal::HelperGave<RevealPictureLoader::Decoded> RevealPictureLoader::askHelper(
    const std::wstring &path, tavrolo::PixelSize box)
{
    const auto failed = [](std::string_view why, bool aboutTheFile = true) {
        return reveal::HelperGave<Decoded> {{{}, std::string(why)}, aboutTheFile};
    };
    Helper helper = helperForTheReveal(box);
    if (!helper.process)
        return failed(helper.failure, false);
    PictureHelperProcess &started = *helper.process;

    dropEarlyOutput(started.output.get(), started.answerRoom);
    AnswerReader reader(started.output.get(), box);
    // In WTF-8: a name with a lone surrogate reaches the helper as it is.
    sendRequest(started.input, reveal::encodeRequest({box, narrow(path)}));
    // A whole answer is believed only from a helper that then ends, saying it
    // decoded the file: one that writes more, or lingers, is not.
    const Deadline deadline(m_deadlineMilliseconds);
    const std::array<HANDLE, 2> ends {started.process.get(), reader.wholeSignal()};
    const DWORD woken = WaitForMultipleObjects(ends[1] != nullptr ? 2 : 1, ends.data(), FALSE, deadline.left());
    if (woken == WAIT_TIMEOUT || woken == WAIT_FAILED
        || WaitForSingleObject(started.process.get(), deadline.left()) != WAIT_OBJECT_0) {
        TerminateJobObject(started.job.get(), 1);
        WaitForSingleObject(started.process.get(), INFINITE);
        return failed(reader.finish().size() > reveal::largestAnswerBytes(box)
                ? reveal::reason(HelperFailure::AnswerTooLarge)
                : reveal::pastTheDeadline(static_cast<int>(m_deadlineMilliseconds)));
    }
    const std::string &answer = reader.finish();
    DWORD exitCode = 0;
    GetExitCodeProcess(started.process.get(), &exitCode);
    const auto [end, status] = endOfHelper(exitCode);
    const reveal::AnswerRead read = reveal::readAnswer(answer, box, end, status);
    if (!read.decoded.picture)
        return failed(read.decoded.failure, read.aboutTheFile);
    const tavrolo::PixelSize size = *read.decoded.picture;
    const auto *first = reinterpret_cast<const std::uint8_t *>(answer.data()) + reveal::sizesBytes;
    return {Decoded {{size, std::vector<std::uint8_t>(first, first + std::size_t {size.width} * size.height * 4)}, {}}};
}
