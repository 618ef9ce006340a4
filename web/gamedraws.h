#ifndef TAVROLO_WEB_GAMEDRAWS_H
#define TAVROLO_WEB_GAMEDRAWS_H

#include "randomsource.h"

#include <memory>

// The computer's draws in the page: the game's own, seeded from the clock
// (gamedraws.cpp). The tests' build of the page links a source of its own in
// its place (tests/web/core/).
[[nodiscard]] std::unique_ptr<tavrolo::RandomSource> makeGameDraws();

#endif
