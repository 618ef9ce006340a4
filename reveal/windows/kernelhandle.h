#ifndef TAVROLO_REVEAL_WINDOWS_KERNELHANDLE_H
#define TAVROLO_REVEAL_WINDOWS_KERNELHANDLE_H

#include <windows.h>

#include <memory>
#include <type_traits>

// A kernel object's handle (a timer, an event, a file, a process), closed when its owner goes.
// Functions that fail give either null or INVALID_HANDLE_VALUE; both are kept as null.
struct KernelHandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
class KernelHandle : public std::unique_ptr<std::remove_pointer_t<HANDLE>, KernelHandleCloser> {
public:
    KernelHandle() = default;
    explicit KernelHandle(HANDLE handle) : unique_ptr(handle == INVALID_HANDLE_VALUE ? nullptr : handle) { }
};

#endif
