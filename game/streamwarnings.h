#ifndef TAVROLO_GAME_STREAMWARNINGS_H
#define TAVROLO_GAME_STREAMWARNINGS_H

#include "warnings.h"

#include <iosfwd>

namespace tavrolo {

// Warnings written on a stream (standard error, or a test's string), each
// line flushed as it is said. A line that could not be written (a closed
// pipe, a full disk) is lost, but does not silence the ones after it.
class StreamWarnings final : public Warnings {
public:
    explicit StreamWarnings(std::ostream &stream) : m_stream(stream) { }
    void warn(const std::string &line) override;

private:
    std::ostream &m_stream;
};

} // namespace tavrolo

#endif
