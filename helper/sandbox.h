#ifndef TAVROLO_HELPER_SANDBOX_H
#define TAVROLO_HELPER_SANDBOX_H

#include <linux/filter.h>

#include <vector>

// The walls the helper puts up around itself once it holds the file's bytes
// and its decoders are loaded, before the first byte is decoded: whatever a
// file makes a decoder do, it can then only compute, take memory within the
// budget, run threads of its own, write its answer and end.
namespace tavrolo::picturehelper {

// Which walls stand. Each is kept where the kernel has it; none is needed
// for another to hold.
struct SandboxLayers {
    bool noNewPrivileges = false; // PR_SET_NO_NEW_PRIVS
    int landlockAbi = 0; // the kernel's Landlock version; 0: none
    bool landlockFiles = false; // no file-system access at all
    bool landlockNetwork = false; // no TCP (Landlock 4 and later)
    bool landlockScopes = false; // no signals or abstract sockets beyond itself (Landlock 6 and later)
    bool seccomp = false; // only the system calls decoding needs
};

// The walls, made ready while the helper starts (building the system-call
// filter is the slow part) and put up in a few system calls at the reveal.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;
    Sandbox(Sandbox &&) = delete;
    Sandbox &operator=(Sandbox &&) = delete;

    // Puts the walls up around the whole process, for good.
    SandboxLayers enter();

private:
    int m_landlockAbi = 0;
    int m_landlockRuleset = -1;
    std::vector<sock_filter> m_filter; // the compiled seccomp filter; empty if it could not be made
};

} // namespace tavrolo::picturehelper

#endif
