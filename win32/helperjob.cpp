/*
 * Starts the picture helper in a process held to a job's limits, and prepares the lowered token it
 * may run with. The order is fixed: the job gets its limits, the pipes are made, the process is
 * created suspended, it is put in the job, and only then does its thread run. A failure on the way
 * gives no helper and the reason. Ownership of the job, the process and the game's pipe ends
 * passes to the returned helper, so dropping that ends the process.
 */
#include "helperjob.h"

#include "answerpipe.h"
#include "picturelimits.h"
#include "picturewire.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace reveal = tavrolo::reveal;

namespace {

// Memory the helper commits before it decodes: its program, its heap and the
// imaging component. The job's limit is this and the decode's budget.
constexpr SIZE_T helperStartBytes = SIZE_T {24} * 1024 * 1024;

// A job that holds its one process to the helper's limits, and ends it when the game lets the job go.
KernelHandle limitedJob(const JobCalls &calls)
{
    KernelHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job)
        return {};
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
    JOBOBJECT_BASIC_LIMIT_INFORMATION &basic = limits.BasicLimitInformation;
    basic.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_ACTIVE_PROCESS | JOB_OBJECT_LIMIT_PROCESS_TIME
        | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    basic.ActiveProcessLimit = 1;
    // A limit of 2 seconds would be stored as 20,000,000.
    basic.PerProcessUserTimeLimit.QuadPart = LONGLONG {reveal::cpuSeconds} * 10'000'000; // in 100 ns
    limits.ProcessMemoryLimit = helperStartBytes + reveal::memoryBudgetBytes;
    if (calls.setLimits(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits)) == 0)
        return {};
    return job;
}

// The helper's process, suspended, with only its two pipes' ends inherited;
// null if Windows would not start it.
std::unique_ptr<PictureHelperProcess> startSuspended(
    const std::wstring &program, HANDLE token, KernelHandle job, Pipe &input, Pipe &output, KernelHandle &thread)
{
    // The attribute list keeps a pointer to this array, not a copy, so it must live until the
    // process is created.
    std::array<HANDLE, 2> inherited {input.helpers.get(), output.helpers.get()};
    SIZE_T listBytes = 0;
    // This first call is expected to fail: it only writes the size the list needs into listBytes.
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
    startup.StartupInfo.hStdInput = input.helpers.get();
    startup.StartupInfo.hStdOutput = output.helpers.get();
    startup.lpAttributeList = attributes;
    // The quotes keep a path with spaces as one argument. CreateProcessW may write to its command
    // line, so it gets a string of its own.
    std::wstring commandLine = L"\"" + program + L"\"";
    constexpr DWORD creation = CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT;
    PROCESS_INFORMATION started {};
    // Not in the game's folder, which may be deeper than a process may start in.
    const std::wstring folder = folderOf(program);
    const wchar_t *const runIn = folder.empty() ? nullptr : folder.c_str();
    // If the handle list could not be set, nothing is started: inheriting without it would pass on
    // each inheritable handle the game has.
    const BOOL ok = listed != 0
        && (token != nullptr ? CreateProcessAsUserW(token, program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                creation, nullptr, runIn, &startup.StartupInfo, &started)
                             : CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, creation,
                                 nullptr, runIn, &startup.StartupInfo, &started));
    DeleteProcThreadAttributeList(attributes);
    if (ok == 0)
        return nullptr;
    thread = KernelHandle(started.hThread);
    // Only the game's ends move out; the helper's ends stay with the caller's pipes and go with
    // them.
    return std::make_unique<PictureHelperProcess>(PictureHelperProcess {
        std::move(job), KernelHandle(started.hProcess), std::move(input.games), std::move(output.games)});
}

} // namespace

StartedHelper startHelperInItsJob(
    const std::wstring &program, HANDLE token, const JobCalls &calls, tavrolo::PixelSize box)
{
    KernelHandle job = limitedJob(calls);
    if (!job)
        return {nullptr, StartFailure::NotLimited};
    // Room for the longest request, so that sending it never waits on the helper.
    std::optional<Pipe> input = pipeToHelper(true, static_cast<DWORD>(reveal::maxWholePathRequestBytes));
    const DWORD answerRoom = answerRoomBytes(box);
    std::optional<Pipe> output = pipeToHelper(false, answerRoom);
    KernelHandle thread;
    std::unique_ptr<PictureHelperProcess> helper
        = input && output ? startSuspended(program, token, std::move(job), *input, *output, thread) : nullptr;
    // A pipe that could not be made counts as not started too.
    if (!helper)
        return {nullptr, StartFailure::NotStarted};
    // The helper runs only once it is held in its job.
    if (calls.assign(helper->job.get(), helper->process.get()) == 0) {
        // The process is not in the job yet, so closing the job would not end it and it would stay
        // suspended.
        TerminateProcess(helper->process.get(), 1);
        return {nullptr, StartFailure::NotLimited};
    }
    ResumeThread(thread.get());
    helper->answerRoom = answerRoom;
    return {std::move(helper), {}};
}

bool stillWaiting(const std::unique_ptr<PictureHelperProcess> &helper)
{
    // A wait of zero milliseconds only looks: a timeout means the process has not ended. A null
    // helper gives false.
    return helper && WaitForSingleObject(helper->process.get(), 0) == WAIT_TIMEOUT;
}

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
    // A token that lost its privileges but kept its integrity level is dropped, and startSuspended
    // then takes the CreateProcessW path.
    return lowered != 0 ? std::move(token) : KernelHandle {};
}

std::wstring folderOf(const std::wstring &program)
{
    const std::size_t end = program.find_last_of(L"\\/");
    // For C:\Games\helper.exe the last separator is at index 8, so the first 9 characters,
    // C:\Games\, come back, and installedHelper can append a file name directly.
    return end == std::wstring::npos ? std::wstring() : program.substr(0, end + 1);
}
