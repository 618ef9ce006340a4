/*
 * Gives its caller sole ownership of a new clock-seeded random source.
 */
#include "gamedraws.h"

std::unique_ptr<tavrolo::RandomSource> makeGameDraws()
{
    return std::make_unique<tavrolo::ClockSeededRandom>();
}
