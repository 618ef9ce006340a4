#include "sandbox.h"

#include <seccomp.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <initializer_list>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavrolo::picturehelper {

namespace {

constexpr int noLandlock = -1;
constexpr int landlockFailed = -2;

// Landlock's interface, as the kernel documents it; Debian 12's headers know
// only its first versions.
namespace landlock {
struct RulesetAttributes {
    std::uint64_t handledAccessFs;
    std::uint64_t handledAccessNet; // version 4 and later
    std::uint64_t scoped; // version 6 and later
};
constexpr unsigned createRulesetVersion = 1U << 0U;
// Every file-system right of each version: 13 in the first, then REFER (2),
// TRUNCATE (3) and IOCTL_DEV (5).
constexpr std::uint64_t fileSystemRights(int abi)
{
    std::uint64_t rights = (1ULL << 13U) - 1;
    if (abi >= 2)
        rights |= 1ULL << 13U;
    if (abi >= 3)
        rights |= 1ULL << 14U;
    if (abi >= 5)
        rights |= 1ULL << 15U;
    return rights;
}
constexpr std::uint64_t bindTcp = 1ULL << 0U;
constexpr std::uint64_t connectTcp = 1ULL << 1U;
constexpr std::uint64_t scopeAbstractUnixSocket = 1ULL << 0U;
constexpr std::uint64_t scopeSignal = 1ULL << 1U;
} // namespace landlock

// A Landlock ruleset that allows no file-system access, and where the kernel
// can, no TCP and nothing beyond the process's own signals and sockets: its
// descriptor; -1 where the kernel has no Landlock (or has it turned off),
// which is allowed; -2 where it has Landlock but the ruleset cannot be made.
int makeLandlockRuleset()
{
#ifdef SYS_landlock_create_ruleset
    const auto abi
        = static_cast<int>(::syscall(SYS_landlock_create_ruleset, nullptr, 0, landlock::createRulesetVersion));
    if (abi <= 0)
        return errno == ENOSYS || errno == EOPNOTSUPP ? noLandlock : landlockFailed;
    landlock::RulesetAttributes attributes {landlock::fileSystemRights(abi), 0, 0};
    std::size_t size = sizeof(attributes.handledAccessFs);
    if (abi >= 4) {
        attributes.handledAccessNet = landlock::bindTcp | landlock::connectTcp;
        size += sizeof(attributes.handledAccessNet);
    }
    if (abi >= 6) {
        attributes.scoped = landlock::scopeAbstractUnixSocket | landlock::scopeSignal;
        size += sizeof(attributes.scoped);
    }
    // No rule is added: nothing is allowed of what the ruleset handles.
    const auto ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, size, 0U));
    return ruleset >= 0 ? ruleset : landlockFailed;
#else
    return noLandlock;
#endif
}

// A condition on a system call's argument, as libseccomp's SCMP_A0 to SCMP_A5
// make it (they are C compound literals): the argument compared with `a`, or
// for SCMP_CMP_MASKED_EQ, the argument masked with `a` compared with `b`.
constexpr scmp_arg_cmp argument(unsigned int index, scmp_compare compare, scmp_datum_t a, scmp_datum_t b = 0)
{
    return {index, compare, a, b};
}

// Owns a seccomp filter while it is built.
class Filter {
public:
    Filter() : m_context(seccomp_init(SCMP_ACT_ERRNO(EPERM))) { }
    ~Filter() { seccomp_release(m_context); }
    Filter(const Filter &) = delete;
    Filter &operator=(const Filter &) = delete;
    Filter(Filter &&) = delete;
    Filter &operator=(Filter &&) = delete;

    [[nodiscard]] bool made() const { return m_context != nullptr; }
    // Allows the call, or with one condition on an argument.
    void allow(int call) { m_ok &= seccomp_rule_add(m_context, SCMP_ACT_ALLOW, call, 0) == 0; }
    void allowIf(int call, scmp_arg_cmp condition)
    {
        m_ok &= seccomp_rule_add(m_context, SCMP_ACT_ALLOW, call, 1, condition) == 0;
    }
    void fail(int call, int error) { m_ok &= seccomp_rule_add(m_context, SCMP_ACT_ERRNO(error), call, 0) == 0; }
    // The filter compiled, as the kernel takes it; empty if it could not be,
    // or if it would not fit in the kernel's largest filter. It comes through
    // a pipe: the helper may not write files, and a filter of that size is
    // half of what a pipe holds.
    [[nodiscard]] std::vector<sock_filter> compiled() const
    {
        std::vector<sock_filter> program;
        std::array<int, 2> pipe {-1, -1};
        if (!m_ok || ::pipe2(pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
            return program;
        if (seccomp_export_bpf(m_context, pipe[1]) == 0) {
            std::array<sock_filter, Sandbox::largestFilter + 1> read {};
            const ssize_t bytes = ::read(pipe[0], read.data(), sizeof(read));
            if (bytes > 0 && bytes % static_cast<ssize_t>(sizeof(sock_filter)) == 0
                && bytes <= static_cast<ssize_t>(Sandbox::largestFilter * sizeof(sock_filter)))
                program.assign(read.begin(), read.begin() + bytes / static_cast<ssize_t>(sizeof(sock_filter)));
        }
        ::close(pipe[0]);
        ::close(pipe[1]);
        return program;
    }

private:
    scmp_filter_ctx m_context;
    bool m_ok = true;
};

// Only the system calls that decoding needs: memory, threads of the helper's
// own, waiting and time, reading what it holds, writing its answer and
// ending. Anything else fails with EPERM; opening a file fails with EACCES.
std::vector<sock_filter> makeSeccompFilter()
{
    Filter filter;
    if (!filter.made())
        return {};
    const auto self = static_cast<scmp_datum_t>(::getpid());

    for (const int call : {SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(lseek), SCMP_SYS(close),
             SCMP_SYS(fstat), SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(mprotect), SCMP_SYS(madvise),
             SCMP_SYS(brk), SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(rseq), SCMP_SYS(sched_yield),
             SCMP_SYS(sched_getaffinity), SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(getppid),
             SCMP_SYS(clock_gettime), SCMP_SYS(clock_nanosleep), SCMP_SYS(nanosleep), SCMP_SYS(gettimeofday),
             SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigaction), SCMP_SYS(sigaltstack),
             SCMP_SYS(getrandom), SCMP_SYS(exit), SCMP_SYS(exit_group)})
        filter.allow(call);
    // A thread that Qt's image scaling starts wakes itself through a pipe or
    // an eventfd of its own: descriptors that reach nothing outside.
    for (const int call : {SCMP_SYS(eventfd2), SCMP_SYS(pipe2), SCMP_SYS(poll), SCMP_SYS(ppoll)})
        filter.allow(call);
    // Its answer, and a decoder's complaints (which the game does not read).
    for (const int call : {SCMP_SYS(write), SCMP_SYS(writev)})
        filter.allowIf(call, argument(0, SCMP_CMP_LE, STDERR_FILENO));
    // fstat of what it holds, as the C library asks it (a name is not looked up).
    filter.allowIf(SCMP_SYS(newfstatat), argument(3, SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, AT_EMPTY_PATH));
    // Threads, never a new process; the C library starts threads with clone
    // when clone3 is not there.
    filter.allowIf(SCMP_SYS(clone), argument(0, SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD));
    filter.fail(SCMP_SYS(clone3), ENOSYS);
    // Signals to itself alone (abort, a thread's own).
    filter.allowIf(SCMP_SYS(tgkill), argument(0, SCMP_CMP_EQ, self));
    filter.allowIf(SCMP_SYS(kill), argument(0, SCMP_CMP_EQ, self));
    for (const int call : {SCMP_SYS(open), SCMP_SYS(openat), SCMP_SYS(openat2)})
        filter.fail(call, EACCES);
    return filter.compiled();
}

} // namespace

Sandbox::Sandbox() : m_landlockRuleset(makeLandlockRuleset()), m_filter(makeSeccompFilter())
{
}

Sandbox::~Sandbox()
{
    if (m_landlockRuleset >= 0)
        ::close(m_landlockRuleset);
}

bool Sandbox::enter()
{
    // Required, with the filter: without it no filter can be loaded.
    const bool noNewPrivileges = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
    bool landlocked = m_landlockRuleset == noLandlock; // its absence is allowed, its failure is not
    if (m_landlockRuleset >= 0) {
#ifdef SYS_landlock_restrict_self
        landlocked = ::syscall(SYS_landlock_restrict_self, m_landlockRuleset, 0U) == 0;
#endif
        ::close(m_landlockRuleset);
        m_landlockRuleset = noLandlock;
    }
    if (!noNewPrivileges || !landlocked || m_filter.empty())
        return false;
    const sock_fprog program {static_cast<unsigned short>(m_filter.size()), m_filter.data()};
    // Every thread of the helper, not only this one; a thread that cannot
    // take the filter makes the call fail (its id comes back), and so the walls.
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

} // namespace tavrolo::picturehelper
