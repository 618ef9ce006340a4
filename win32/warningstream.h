#ifndef TAVROLO_WIN32_WARNINGSTREAM_H
#define TAVROLO_WIN32_WARNINGSTREAM_H

#include <ostream>
#include <sstream>

// Where the game's warnings go on Windows: a program without a console has no
// standard error to speak of, so each line goes to the debugger's output
// (OutputDebugString, which DebugView and debuggers show) and, when the game
// was started with a standard error, there too.
class WarningStream final : public std::ostream {
public:
    WarningStream();

private:
    class LineBuffer final : public std::stringbuf {
    protected:
        int sync() override;
    };
    LineBuffer m_buffer;
};

#endif
