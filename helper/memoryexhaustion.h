#ifndef TAVROLO_HELPER_MEMORYEXHAUSTION_H
#define TAVROLO_HELPER_MEMORYEXHAUSTION_H

#include "picturelimits.h"

#include <exception>
#include <new>

namespace tavrolo::picturehelper {

// Running out of memory under the helper's limit is an answer, not a crash:
// a failed allocation, or a std::bad_alloc that nothing caught, ends the
// helper with TooMuchMemory, and any other uncaught end with NotAPicture.
// `exitWith` ends the process at once, with the status given.
template<void (*exitWith)(reveal::Status)> void reportMemoryExhaustion()
{
    std::set_new_handler([] { exitWith(reveal::Status::TooMuchMemory); });
    std::set_terminate([] {
        try {
            if (const std::exception_ptr pending = std::current_exception())
                std::rethrow_exception(pending);
        } catch (const std::bad_alloc &) {
            exitWith(reveal::Status::TooMuchMemory);
        } catch (...) { // NOLINT(bugprone-empty-catch): any other end is a failure to read
        }
        exitWith(reveal::Status::NotAPicture);
    });
}

} // namespace tavrolo::picturehelper

#endif
