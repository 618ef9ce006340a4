// Runs a program with one system call made to fail, as a kernel, a container
// or a parent's own filter may: the suite's way to start the picture helper
// where one of its walls cannot be put up.
//
//   runwithfailingcall CALL ERRNO PROGRAM [ARGUMENT...]
//
// CALL is a system call's name, NAME@FD for that call on descriptor FD alone
// (write@1: the answer, not a pipe of the helper's own), or "no_new_privs"
// for that prctl() alone; ERRNO is EPERM, ENOSYS, EOPNOTSUPP or EIO.

#include <seccomp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

int errorNamed(std::string_view name)
{
    if (name == "EPERM")
        return EPERM;
    if (name == "ENOSYS")
        return ENOSYS;
    if (name == "EOPNOTSUPP")
        return EOPNOTSUPP;
    if (name == "EIO")
        return EIO;
    return 0;
}

bool failCall(scmp_filter_ctx filter, std::string_view call, int error)
{
    if (call == "no_new_privs") {
        const scmp_arg_cmp firstArgument {0, SCMP_CMP_EQ, PR_SET_NO_NEW_PRIVS, 0};
        return seccomp_rule_add(filter, SCMP_ACT_ERRNO(error), SCMP_SYS(prctl), 1, firstArgument) == 0;
    }
    const std::size_t at = call.find('@');
    const int number = seccomp_syscall_resolve_name(std::string(call.substr(0, at)).c_str());
    if (number == __NR_SCMP_ERROR)
        return false;
    if (at == std::string_view::npos)
        return seccomp_rule_add(filter, SCMP_ACT_ERRNO(error), number, 0) == 0;
    const scmp_arg_cmp descriptor {0, SCMP_CMP_EQ, std::stoull(std::string(call.substr(at + 1))), 0};
    return seccomp_rule_add(filter, SCMP_ACT_ERRNO(error), number, 1, descriptor) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::span arguments(argv, static_cast<std::size_t>(argc));
    const int error = argc >= 4 ? errorNamed(arguments[2]) : 0;
    if (error == 0) {
        std::fputs("usage: runwithfailingcall CALL EPERM|ENOSYS|EOPNOTSUPP|EIO PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    // libseccomp sets no_new_privs itself before it loads the filter.
    if (filter == nullptr || !failCall(filter, arguments[1], error) || seccomp_load(filter) != 0) {
        std::fprintf(stderr, "runwithfailingcall: cannot make %s fail\n", arguments[1]);
        return 2;
    }
    seccomp_release(filter);
    ::execv(arguments[3], &arguments[3]);
    std::fprintf(stderr, "runwithfailingcall: cannot run %s: %s\n", arguments[3], std::strerror(errno));
    return 127;
}
