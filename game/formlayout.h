#ifndef TAVROLO_GAME_FORMLAYOUT_H
#define TAVROLO_GAME_FORMLAYOUT_H

#include "hand.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// Form1 as both front ends build it: places and sizes in pixels at 96 dots per
// inch (the layout's twips divided by 15), the order in which the controls are
// made, and what the window says beside the outcome. Each front end scales the
// places to its screen.
namespace tavrolo::formlayout {

struct Size {
    int width;
    int height;
};

struct Place {
    int left;
    int top;
    int width;
    int height;

    [[nodiscard]] constexpr int right() const { return left + width; } // one past the last column
    [[nodiscard]] constexpr int bottom() const { return top + height; } // one past the last row
};

// The window's client area.
inline constexpr Size client {413, 330};

inline constexpr Place pb1 {24, 176, 361, 9};
inline constexpr Place image1 {136, 32, 133, 119};
inline constexpr Place label1 {32, 32, 41, 49};

constexpr std::size_t buttonIndex(ChoiceButton button)
{
    return static_cast<std::size_t>(button);
}

constexpr Place option(ChoiceButton button)
{
    constexpr std::array lefts {40, 152, 264};
    return {lefts.at(buttonIndex(button)), 200, 105, 97};
}

// The choice buttons' hands, as the committed pictures draw them.
inline constexpr Size buttonPicture {101, 95};

// A pressed choice button's look: its hand shaded as if under black of this
// opacity (of 255), and framed in the system's highlight colour this wide.
inline constexpr int pressedShade = 48;
inline constexpr int pressedFrameWidth = 4;

// A length of the layout on a screen of `dpi` dots per inch, rounded to the
// nearest pixel as Windows rounds it.
constexpr int atDpi(int pixels, int dpi)
{
    return (pixels * dpi + 48) / 96;
}

// The screen scales, in per cent, for which the hands are drawn ahead for the
// Windows program, and the dots per inch of each.
inline constexpr std::array buttonPictureScales {100, 125, 150, 175, 200, 250, 300};
constexpr int dpiOfScale(int percent)
{
    return percent * 96 / 100;
}

// The scale whose pictures a screen of `dpi` shows: its own, else the nearest
// above (shrunk to fit), else the largest.
constexpr int buttonPictureScaleFor(int dpi)
{
    for (const int percent : buttonPictureScales) {
        if (dpiOfScale(percent) >= dpi)
            return percent;
    }
    return buttonPictureScales.back();
}

constexpr Size buttonPictureAtDpi(int dpi)
{
    return {atDpi(buttonPicture.width, dpi), atDpi(buttonPicture.height, dpi)};
}

// The controls are made in this order: Timer1, pb1, the choice buttons in this
// order, Image1, Label1. The Tab key and the arrow keys go through the choice
// buttons in the opposite order, Option1 first.
inline constexpr std::array choiceButtonsAsMade {ChoiceButton::Option3, ChoiceButton::Option2, ChoiceButton::Option1};

// The outcome box stands centred under the bar, this far below it, so that the
// computer's hand stays in sight while the box is open.
inline constexpr int boxBelowBar = 8;

// What the window tells assistive tools: its short description, and the name
// of the choice buttons' group.
inline constexpr std::string_view formDescription
    = "Sasso, carta, forbici contro il computer. Scegli la tua mano prima che la barra si riempia: allora il "
      "computer mostra la sua e ti dice se hai vinto.";
inline constexpr std::string_view choiceGroupName = "La tua mano";

// What a screen reader is told the computer showed at the reveal.
inline std::string computersHand(Hand hand)
{
    return "Il computer ha scelto " + std::string(handName(hand));
}

// The outcome box's title, and the name the game's own messages begin with;
// the build defines it from the project's.
inline constexpr std::string_view applicationName = TAVROLO_PRODUCT_NAME;

} // namespace tavrolo::formlayout

#endif
