#ifndef TAVROLO_TESTS_RULESOFTHEGAME_H
#define TAVROLO_TESTS_RULESOFTHEGAME_H

#include "hand.h"
#include "outcome.h"

#include <string>
#include <string_view>

namespace tavrolo::test {

// The game's rules as a player knows them, written apart from the game's own
// table: the fist blunts the scissors, the scissors cut the paper, the paper
// wraps the fist.
inline bool beats(Hand a, Hand b)
{
    return (a == Hand::Fist && b == Hand::Scissors) || (a == Hand::Scissors && b == Hand::Paper)
        || (a == Hand::Paper && b == Hand::Fist);
}

// What the box says to the player when the computer shows `computer`: the
// outcome by these rules, in the game's words for it (which the outcome's own
// test checks).
inline std::string outcomeMessage(Hand computer, Hand player)
{
    const Outcome outcome = beats(player, computer) ? Outcome::Won
        : beats(computer, player)                   ? Outcome::Lost
                                                    : Outcome::Draw;
    return std::string(messageText(outcome));
}

// Whether a box's text is one of the outcomes.
inline bool isOutcomeMessage(std::string_view text)
{
    return text == messageText(Outcome::Draw) || text == messageText(Outcome::Lost)
        || text == messageText(Outcome::Won);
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
