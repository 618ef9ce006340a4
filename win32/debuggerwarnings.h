#ifndef TAVROLO_WIN32_DEBUGGERWARNINGS_H
#define TAVROLO_WIN32_DEBUGGERWARNINGS_H

#include "warnings.h"

#include <string>

// Where the game's warnings go on Windows: a program without a console has no
// standard error to speak of, so each line goes to the debugger's output
// (OutputDebugString, which DebugView and debuggers show) and, when the game
// was started with a standard error, there too.
class DebuggerWarnings final : public tavrolo::Warnings {
public:
    void warn(const std::string &line) override;
};

#endif
