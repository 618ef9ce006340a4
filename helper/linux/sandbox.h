#ifndef TAVROLO_HELPER_SANDBOX_H
#define TAVROLO_HELPER_SANDBOX_H

#include <linux/filter.h>

#include <cstddef>
#include <vector>

// The walls the helper puts up around itself once it holds the file's bytes
// and its decoders are loaded, before the first byte is decoded: whatever a
// file makes a decoder do, it can then only compute, take memory within the
// budget, run threads of its own, write its answer and end.
namespace tavrolo::picturehelper {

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

    // Puts the walls up around the whole process, for good: no new
    // privileges and the system-call filter always, Landlock where the kernel
    // has it. False if any of these could not be put up: the helper must
    // then decode nothing.
    [[nodiscard]] bool enter();

    // The kernel takes no filter longer than this (BPF_MAXINSNS); the
    // helper's own keeps well within it.
    static constexpr std::size_t largestFilter = 4096;
    [[nodiscard]] std::size_t filterInstructions() const { return m_filter.size(); }

private:
    int m_landlockRuleset = -1; // -1 where the kernel has no Landlock, -2 where it could not be made
    std::vector<sock_filter> m_filter; // the compiled seccomp filter; empty if it could not be made
};

} // namespace tavrolo::picturehelper

#endif
