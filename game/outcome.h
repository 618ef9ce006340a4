#ifndef TAVROLO_GAME_OUTCOME_H
#define TAVROLO_GAME_OUTCOME_H

#include "hand.h"

#include <array>
#include <string_view>

namespace tavrolo {

// The result of a turn, always from the player's side.
enum class Outcome { Draw, Lost, Won };

constexpr std::string_view messageText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Draw: return "Pari";
    case Outcome::Lost: return "Hai Perso";
    case Outcome::Won: return "Hai Vinto";
    }
    return {};
}

// One row of the outcome table: it matches when the computer drew `pick`
// and the player's button for `player` is pressed.
struct OutcomeTest {
    Hand pick;
    Hand player;
    Outcome outcome;
};

// The nine tests, in the order the reveal applies them. Equal hands draw;
// the fist beats the scissors, the scissors beat the paper, the paper beats the fist.
inline constexpr std::array<OutcomeTest, 9> outcomeTests {{
    {Hand::Fist, Hand::Fist, Outcome::Draw},
    {Hand::Fist, Hand::Scissors, Outcome::Lost},
    {Hand::Fist, Hand::Paper, Outcome::Won},
    {Hand::Scissors, Hand::Fist, Outcome::Won},
    {Hand::Scissors, Hand::Scissors, Outcome::Draw},
    {Hand::Scissors, Hand::Paper, Outcome::Lost},
    {Hand::Paper, Hand::Fist, Outcome::Lost},
    {Hand::Paper, Hand::Scissors, Outcome::Won},
    {Hand::Paper, Hand::Paper, Outcome::Draw},
}};

} // namespace tavrolo

#endif
