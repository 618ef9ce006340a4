#ifndef TAVROLO_FRONTENDSHARED_ASSISTIVETEXTS_H
#define TAVROLO_FRONTENDSHARED_ASSISTIVETEXTS_H

#include "hand.h"

#include <string>
#include <string_view>

// What every front end tells assistive tools beside the controls' own names:
// the window's short description, the name of the choice buttons' group, the
// bar's name, and what a screen reader is told the computer showed at the reveal.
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

} // namespace tavrolo::assistivetexts

#endif
