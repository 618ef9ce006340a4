#include "revealpictureloader.h"

#include "bitmaps.h"
#include "kernelhandle.h"
#include "picturelimits.h"
#include "picturewire.h"
#include "printablequote.h"
#include "revealfilerules.h"
#include "utf16text.h"
#include "widetext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace reveal = tavrolo::reveal;
using reveal::HelperFailure;
using reveal::Status;

namespace {

// Memory the helper commits before it decodes: its program, its heap and the
// imaging component. The job's limit is this and the decode's budget.
constexpr SIZE_T helperStartBytes = SIZE_T {24} * 1024 * 1024;
// A process ended by its job's processor time limit ends with this status.
constexpr DWORD outOfProcessorTime = ERROR_NOT_ENOUGH_QUOTA;

// A job that holds its one process to the helper's limits, and ends it when the game lets the job go.
KernelHandle limitedJob()
{
    KernelHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job)
        return {};
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
    JOBOBJECT_BASIC_LIMIT_INFORMATION &basic = limits.BasicLimitInformation;
    basic.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_ACTIVE_PROCESS | JOB_OBJECT_LIMIT_PROCESS_TIME
        | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    basic.ActiveProcessLimit = 1;
    basic.PerProcessUserTimeLimit.QuadPart = LONGLONG {reveal::cpuSeconds} * 10'000'000; // in 100 ns
    limits.ProcessMemoryLimit = helperStartBytes + reveal::memoryBudgetBytes;
    if (SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits)) == 0)
        return {};
    return job;
}

// The game's own token without its privileges, at low integrity, so that the
// helper can read what the game can but write almost nowhere. None where
// Windows does not allow it: the helper then runs as the game does.
KernelHandle loweredToken()
{
    HANDLE own = nullptr;
    if (OpenProcessToken(
            GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY | TOKEN_ADJUST_DEFAULT, &own)
        == 0)
        return {};
    const KernelHandle ownToken(own);
    HANDLE restricted = nullptr;
    if (CreateRestrictedToken(own, DISABLE_MAX_PRIVILEGE, 0, nullptr, 0, nullptr, 0, nullptr, &restricted) == 0)
        return {};
    KernelHandle token(restricted);
    SID_IDENTIFIER_AUTHORITY mandatoryLabel = SECURITY_MANDATORY_LABEL_AUTHORITY;
    PSID low = nullptr;
    if (AllocateAndInitializeSid(&mandatoryLabel, 1, SECURITY_MANDATORY_LOW_RID, 0, 0, 0, 0, 0, 0, 0, &low) == 0)
        return {};
    TOKEN_MANDATORY_LABEL label {};
    label.Label.Attributes = SE_GROUP_INTEGRITY;
    label.Label.Sid = low;
    const BOOL lowered
        = SetTokenInformation(token.get(), TokenIntegrityLevel, &label, sizeof(label) + GetLengthSid(low));
    FreeSid(low);
    return lowered != 0 ? std::move(token) : KernelHandle {};
}

// A pipe whose one end the helper inherits; the game's end is not inherited.
struct Pipe {
    KernelHandle games;
    KernelHandle helpers;
};
std::optional<Pipe> pipeToHelper(bool helperReads, DWORD bufferBytes = 0)
{
    SECURITY_ATTRIBUTES inheritable {sizeof(inheritable), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (CreatePipe(&readEnd, &writeEnd, &inheritable, bufferBytes) == 0)
        return std::nullopt;
    Pipe pipe = helperReads ? Pipe {KernelHandle(writeEnd), KernelHandle(readEnd)}
                            : Pipe {KernelHandle(readEnd), KernelHandle(writeEnd)};
    if (SetHandleInformation(pipe.games.get(), HANDLE_FLAG_INHERIT, 0) == 0)
        return std::nullopt;
    return pipe;
}

enum class StartFailure : std::uint8_t { NotStarted, NotLimited };

// The answer pipe's room: the picture the box shows, so that the helper writes it in one go.
constexpr DWORD answerBufferBytes = DWORD {256} * 1024;

// The folder the program is in, in which the helper runs; none if the name has no folder.
std::wstring folderOf(const std::wstring &program)
{
    const std::size_t end = program.find_last_of(L"\\/");
    return end == std::wstring::npos ? std::wstring() : program.substr(0, end + 1);
}

} // namespace

// A helper running in its job, with its input and output, and no other handle of the game's.
struct PictureHelperProcess {
    KernelHandle job; // ends the helper when it goes
    KernelHandle process;
    KernelHandle input; // the game writes the request here
    KernelHandle output; // and reads the answer here
};

namespace {

using Helper = PictureHelperProcess;

// Whether the helper is there and still waiting for its request.
bool stillWaiting(const std::unique_ptr<Helper> &helper)
{
    return helper && WaitForSingleObject(helper->process.get(), 0) == WAIT_TIMEOUT;
}

// `token`, if any, is the one the helper runs with (loweredToken).
std::unique_ptr<Helper> startHelper(
    const std::wstring &program, HANDLE token, RevealPictureLoader::JobAssigner assignToJob, StartFailure &failure)
{
    failure = StartFailure::NotLimited;
    KernelHandle job = limitedJob();
    if (!job)
        return nullptr;
    failure = StartFailure::NotStarted;
    // Room for the longest request, so that sending it never waits on the helper.
    std::optional<Pipe> input = pipeToHelper(true, static_cast<DWORD>(reveal::maxWholePathRequestBytes));
    std::optional<Pipe> output = pipeToHelper(false, answerBufferBytes);
    if (!input || !output)
        return nullptr;

    std::array<HANDLE, 2> inherited {input->helpers.get(), output->helpers.get()};
    SIZE_T listBytes = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
    std::vector<std::byte> listMemory(listBytes);
    auto *const attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
    if (InitializeProcThreadAttributeList(attributes, 1, 0, &listBytes) == 0)
        return nullptr;
    const BOOL listed = UpdateProcThreadAttribute(
        attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(), sizeof(inherited), nullptr, nullptr);

    STARTUPINFOEXW startup {};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input->helpers.get();
    startup.StartupInfo.hStdOutput = output->helpers.get();
    startup.lpAttributeList = attributes;
    std::wstring commandLine = L"\"" + program + L"\"";
    constexpr DWORD creation = CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT;
    PROCESS_INFORMATION started {};
    // Not in the game's folder, which may be deeper than a process may start in.
    const std::wstring folder = folderOf(program);
    const wchar_t *const runIn = folder.empty() ? nullptr : folder.c_str();
    const BOOL ok = listed != 0
        && (token != nullptr ? CreateProcessAsUserW(token, program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                creation, nullptr, runIn, &startup.StartupInfo, &started)
                             : CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, creation,
                                 nullptr, runIn, &startup.StartupInfo, &started));
    DeleteProcThreadAttributeList(attributes);
    if (ok == 0)
        return nullptr;
    auto helper = std::make_unique<Helper>(
        Helper {std::move(job), KernelHandle(started.hProcess), std::move(input->games), std::move(output->games)});
    const KernelHandle thread(started.hThread);
    // The helper runs only once it is held in its job.
    if (assignToJob(helper->job.get(), helper->process.get()) == 0) {
        TerminateProcess(helper->process.get(), 1);
        failure = StartFailure::NotLimited;
        return nullptr;
    }
    ResumeThread(thread.get());
    return helper;
}

// What the helper wrote before it was asked is no answer: it is dropped. The
// pipe holds no more than its room, so that much takes it all.
void dropEarlyOutput(HANDLE output)
{
    std::array<char, 4096> dropped {};
    for (DWORD left = answerBufferBytes; left > 0;) {
        DWORD waiting = 0;
        DWORD got = 0;
        if (PeekNamedPipe(output, nullptr, 0, nullptr, &waiting, nullptr) == 0 || waiting == 0
            || ReadFile(output, dropped.data(), std::min<DWORD>(waiting, dropped.size()), &got, nullptr) == 0
            || got == 0)
            return;
        left -= std::min(left, got);
    }
}

// Writes the request and closes the helper's input.
void sendRequest(Helper &helper, const std::string &request)
{
    DWORD written = 0;
    WriteFile(helper.input.get(), request.data(), static_cast<DWORD>(request.size()), &written, nullptr);
    helper.input.reset();
}

// Reads the answer on a thread of its own: to one byte more than a picture
// the size of the box, to the end of the helper's output, or to a whole
// picture, which it signals: a helper that has answered need not be waited
// for to end.
class AnswerReader {
public:
    AnswerReader(HANDLE output, reveal::PictureSize box)
        : m_whole(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_thread([this, output, box] { read(output, box); })
    {
    }
    ~AnswerReader() { finish(); }
    AnswerReader(const AnswerReader &) = delete;
    AnswerReader &operator=(const AnswerReader &) = delete;
    AnswerReader(AnswerReader &&) = delete;
    AnswerReader &operator=(AnswerReader &&) = delete;

    // Signalled once the answer is a whole picture; null if Windows could not make the signal.
    [[nodiscard]] HANDLE wholeSignal() const { return m_whole.get(); }

    // Once the answer is whole, or the helper has ended.
    const std::string &finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_answer;
    }

private:
    void read(HANDLE output, reveal::PictureSize box)
    {
        const std::size_t largest = reveal::largestAnswerBytes(box);
        std::array<char, std::size_t {64} * 1024> chunk {};
        DWORD got = 0;
        while (m_answer.size() <= largest
            && ReadFile(output, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) != 0 && got > 0) {
            m_answer.append(chunk.data(), std::min<std::size_t>(got, largest + 1 - m_answer.size()));
            if (m_whole && reveal::wholeAnswer(m_answer, box)) {
                SetEvent(m_whole.get());
                return;
            }
        }
    }

    std::string m_answer;
    KernelHandle m_whole;
    std::thread m_thread;
};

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

// Each pixel laid over the background, so that the box can stretch an opaque bitmap.
void layOver(std::span<std::uint8_t> premultipliedBgra, COLORREF background)
{
    const std::array<std::uint8_t, 3> ground {GetBValue(background), GetGValue(background), GetRValue(background)};
    for (std::size_t pixel = 0; pixel + 3 < premultipliedBgra.size(); pixel += 4) {
        const int uncovered = 255 - premultipliedBgra[pixel + 3];
        for (std::size_t channel = 0; channel < 3; ++channel)
            premultipliedBgra[pixel + channel] = static_cast<std::uint8_t>(
                premultipliedBgra[pixel + channel] + (ground.at(channel) * uncovered + 127) / 255);
        premultipliedBgra[pixel + 3] = 255;
    }
}

} // namespace

RevealPictureLoader::RevealPictureLoader() : RevealPictureLoader(installedHelper())
{
}

RevealPictureLoader::RevealPictureLoader(
    std::wstring helperProgram, JobAssigner assignToJob, DWORD deadlineMilliseconds)
    : m_helperProgram(std::move(helperProgram)),
      m_helperToken(loweredToken()),
      m_assignToJob(assignToJob),
      m_deadlineMilliseconds(deadlineMilliseconds)
{
}

// A waiting helper ends with its job.
RevealPictureLoader::~RevealPictureLoader() = default;

void RevealPictureLoader::startHelperAheadFor(const std::vector<std::wstring> &fileNames, reveal::PictureSize box)
{
    if (stillWaiting(m_waitingHelper))
        return;
    std::vector<std::string> paths; // as the reveal names them
    paths.reserve(fileNames.size());
    for (const std::wstring &fileName : fileNames)
        paths.push_back(narrow(wholePath(fileName)));
    if (!m_policy.anyNeedsHelper(paths, box, [](const std::string &path) { return lookAt(widen(path)); }))
        return;
    StartFailure ignored {}; // the reveal that needs it starts one again, and says why it could not
    m_waitingHelper = startHelper(m_helperProgram, m_helperToken.get(), m_assignToJob, ignored);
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
    const std::wstring &fileName, reveal::PictureSize box, COLORREF background)
{
    const std::wstring path = wholePath(fileName);
    const Decoded decoded = m_policy.reveal(narrow(path), lookAt(path), box, [&] { return askHelper(path, box); });
    if (!decoded.failure.empty())
        return {nullptr, decoded.failure};

    std::span<std::uint8_t> pixels;
    Bitmap bitmap
        = pixelBitmap({static_cast<LONG>(decoded.size.width), static_cast<LONG>(decoded.size.height)}, pixels);
    if (!bitmap)
        return {nullptr, std::string(reveal::reason(Status::TooMuchMemory))};
    std::memcpy(pixels.data(), decoded.pixels.data(), pixels.size());
    layOver(pixels, background);
    return {std::move(bitmap), {}};
}

reveal::HelperGave<RevealPictureLoader::Decoded> RevealPictureLoader::askHelper(
    const std::wstring &path, reveal::PictureSize box)
{
    const auto failed = [](std::string_view why, bool aboutTheFile = true) {
        return reveal::HelperGave<Decoded> {{{}, {}, std::string(why)}, aboutTheFile};
    };
    std::unique_ptr<Helper> started = std::move(m_waitingHelper);
    StartFailure startFailure {};
    if (!stillWaiting(started)) {
        started = startHelper(m_helperProgram, m_helperToken.get(), m_assignToJob, startFailure);
        m_helpersStarted += started ? 1 : 0;
    }
    if (!started) {
        // Not the file's doing: the next reveal tries again.
        if (startFailure == StartFailure::NotLimited)
            return failed(reveal::reason(Status::NotLimited), false);
        return failed(reveal::helperNotStarted(tavrolo::printableQuote(narrow(m_helperProgram))), false);
    }

    const std::size_t largestAnswer = reveal::largestAnswerBytes(box);
    dropEarlyOutput(started->output.get());
    AnswerReader reader(started->output.get(), box);
    // In WTF-8: a name with a lone surrogate reaches the helper as it is.
    sendRequest(*started, reveal::encodeRequest({box, narrow(path)}));
    const std::array<HANDLE, 2> ends {started->process.get(), reader.wholeSignal()};
    const ULONGLONG askedAt = GetTickCount64();
    const DWORD woken = WaitForMultipleObjects(ends[1] != nullptr ? 2 : 1, ends.data(), FALSE, m_deadlineMilliseconds);
    // A whole answer is believed only from a helper that then ends, saying it
    // decoded the file: one that writes more, or lingers, is not.
    const ULONGLONG spent = GetTickCount64() - askedAt;
    const ULONGLONG deadline = m_deadlineMilliseconds;
    const DWORD left = spent < deadline ? static_cast<DWORD>(deadline - spent) : 0;
    if (woken == WAIT_TIMEOUT || woken == WAIT_FAILED
        || WaitForSingleObject(started->process.get(), left) != WAIT_OBJECT_0) {
        TerminateJobObject(started->job.get(), 1);
        WaitForSingleObject(started->process.get(), INFINITE);
        return failed(reader.finish().size() > largestAnswer ? reveal::reason(HelperFailure::AnswerTooLarge)
                                                             : reveal::reason(HelperFailure::PastTheDeadline));
    }
    const std::string &answer = reader.finish();
    DWORD exitCode = 0;
    GetExitCodeProcess(started->process.get(), &exitCode);
    const auto [end, status] = endOfHelper(exitCode);
    const reveal::AnswerRead read = reveal::readAnswer(answer, box, end, status);
    if (!read.picture)
        return failed(read.failure, read.aboutTheFile);
    const reveal::PictureSize size = *read.picture;
    const auto *first = reinterpret_cast<const std::uint8_t *>(answer.data()) + reveal::sizesBytes;
    Decoded decoded {size, std::vector<std::uint8_t>(first, first + std::size_t {size.width} * size.height * 4), {}};
    return {std::move(decoded)};
}
