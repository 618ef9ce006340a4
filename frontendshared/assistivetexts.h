#ifndef TAVROLO_FRONTENDSHARED_ASSISTIVETEXTS_H
#define TAVROLO_FRONTENDSHARED_ASSISTIVETEXTS_H

#include "hand.h"

#include <string>
#include <string_view>

// What every front end tells assistive tools beside the controls' own names:
// the window's short description, the name of the choice buttons' group, the
// bar's name, and what a screen reader is told as the outcome box opens. (The
// picture box is named by the hand it shows, and nameless while empty.)
namespace tavrolo::assistivetexts {

inline constexpr std::string_view formDescription
    = "Sasso, carta, forbici contro il computer. Scegli la tua mano prima che la barra si riempia: allora il "
      "computer mostra la sua e ti dice se hai vinto.";
inline constexpr std::string_view choiceGroupName = "La tua mano";
inline constexpr std::string_view barName = "Avanzamento del turno";

inline std::string computersHand(Hand hand)
{
    return "Il computer ha scelto " + std::string(handName(hand));
}

// Said as the outcome box opens, after its title: what the computer showed,
// which the box itself does not say, and then the outcome. A box that reads
// its own text after its description (Qt's) is given the first part alone.
inline std::string handBeforeTheOutcome(Hand hand)
{
    return computersHand(hand) + ".";
}

inline std::string revealAnnouncement(Hand hand, std::string_view outcome)
{
    return handBeforeTheOutcome(hand) + " " + std::string(outcome);
}

} // namespace tavrolo::assistivetexts

#endif
