#ifndef TAVROLO_TESTS_RULESOFTHEGAME_H
#define TAVROLO_TESTS_RULESOFTHEGAME_H

#include "hand.h"

namespace tavrolo::test {

// The game's rules as a player knows them, written apart from the game's own
// table: the fist blunts the scissors, the scissors cut the paper, the paper
// wraps the fist.
inline bool beats(Hand a, Hand b)
{
    return (a == Hand::Fist && b == Hand::Scissors) || (a == Hand::Scissors && b == Hand::Paper)
        || (a == Hand::Paper && b == Hand::Fist);
}

// What the box says to the player when the computer shows `computer`.
inline const char *outcomeMessage(Hand computer, Hand player)
{
    if (beats(player, computer))
        return "Hai Vinto";
    return beats(computer, player) ? "Hai Perso" : "Pari";
}

inline const char *rowLabel(Hand hand)
{
    switch (hand) {
    case Hand::Fist: return "fist";
    case Hand::Scissors: return "scissors";
    case Hand::Paper: return "paper";
    }
    return "";
}

} // namespace tavrolo::test

#endif
