#ifndef TAVROLO_GAME_HAND_H
#define TAVROLO_GAME_HAND_H

#include <array>
#include <string_view>

namespace tavrolo {

// The three hands. The numbers are fixed: the computer draws one of them,
// the hidden label holds it as text, and it selects the reveal picture.
enum class Hand { Fist = 0, Scissors = 1, Paper = 2 };

inline constexpr std::array<Hand, 3> allHands {Hand::Fist, Hand::Scissors, Hand::Paper};

// The player's three choice buttons, one for each hand.
enum class ChoiceButton { Option1, Option2, Option3 };

constexpr int handNumber(Hand hand)
{
    return static_cast<int>(hand);
}

constexpr ChoiceButton choiceButton(Hand hand)
{
    switch (hand) {
    case Hand::Fist: return ChoiceButton::Option1;
    case Hand::Scissors: return ChoiceButton::Option2;
    case Hand::Paper: return ChoiceButton::Option3;
    }
    return ChoiceButton::Option1;
}

constexpr Hand handOf(ChoiceButton button)
{
    switch (button) {
    case ChoiceButton::Option1: return Hand::Fist;
    case ChoiceButton::Option2: return Hand::Scissors;
    case ChoiceButton::Option3: return Hand::Paper;
    }
    return Hand::Fist;
}

// The picture file shown for the computer's hand, read by bare name from the
// current folder.
constexpr std::string_view revealFileName(Hand hand)
{
    switch (hand) {
    case Hand::Fist: return "pugno.bmp";
    case Hand::Scissors: return "forbici.bmp";
    case Hand::Paper: return "carta.bmp";
    }
    return {};
}

// The hand's name, as a screen reader says it: of a choice, and of the
// computer's hand in the picture box.
constexpr std::string_view handName(Hand hand)
{
    switch (hand) {
    case Hand::Fist: return "Pugno";
    case Hand::Scissors: return "Forbici";
    case Hand::Paper: return "Carta";
    }
    return {};
}

} // namespace tavrolo

#endif
