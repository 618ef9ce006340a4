#ifndef TAVROLO_GAME_WARNINGS_H
#define TAVROLO_GAME_WARNINGS_H

#include <string>

namespace tavrolo {

// Where the game says what went wrong: a whole line at a time, without its
// end of line. Each front end says it its own way: on standard error, on the
// debugger's output, on the page's console.
class Warnings {
public:
    Warnings() = default;
    Warnings(const Warnings &) = delete;
    Warnings &operator=(const Warnings &) = delete;
    Warnings(Warnings &&) = delete;
    Warnings &operator=(Warnings &&) = delete;
    virtual ~Warnings() = default;

    virtual void warn(const std::string &line) = 0;
};

} // namespace tavrolo

#endif
