#ifndef TAVROLO_HELPER_SANDBOX_H
#define TAVROLO_HELPER_SANDBOX_H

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

SandboxLayers enterSandbox();

} // namespace tavrolo::picturehelper

#endif
