#ifndef TAVROLO_GAME_FORMLAYOUT_H
#define TAVROLO_GAME_FORMLAYOUT_H

#include "hand.h"
#include "pixelsize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Form1 as every front end builds it: places and sizes in pixels at 96 dots per
// inch (the layout's twips divided by 15), the order in which the controls are
// made, and the button pressed when it first shows. Each front end scales the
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

// Image1's fixed single border, this wide; its pictures fill what is inside.
inline constexpr int image1Border = 1;

// Image1's inside in the screen's own pixels, at `ratio` of them to a layout
// pixel (the front end's device pixel ratio, read at each reveal): the size
// its pictures are read at, so that they draw sharp.
inline PixelSize image1Pixels(double ratio)
{
    const auto pixels = [ratio](int layoutPixels) {
        return static_cast<std::uint32_t>(std::max(0L, std::lround((layoutPixels - 2 * image1Border) * ratio)));
    };
    return {pixels(image1.width), pixels(image1.height)};
}

constexpr std::size_t buttonIndex(ChoiceButton button)
{
    return static_cast<std::size_t>(button);
}

constexpr Place option(ChoiceButton button)
{
    constexpr std::array lefts {40, 152, 264};
    return {lefts.at(buttonIndex(button)), 200, 105, 97};
}

// The choice buttons' hands, as the committed pictures draw them, and the
// name each picture's files go by (window/pictures/fist.bmp, fist.svg ...).
inline constexpr Size buttonPicture {101, 95};

constexpr std::string_view buttonPictureName(ChoiceButton button)
{
    constexpr std::array<std::string_view, 3> names {"fist", "scissors", "paper"};
    return names.at(buttonIndex(button));
}

// A pressed choice button's look: its hand shaded as if under black of this
// opacity (of 255), and framed in the system's highlight colour this wide.
inline constexpr int pressedShade = 48;
inline constexpr int pressedFrameWidth = 4;

// The window's title, by which assistive tools name it too, and the
// controls' names, which a toolkit and the tests know them by.
inline constexpr std::string_view formTitle = "Form1";
inline constexpr std::string_view timer1Name = "Timer1";
inline constexpr std::string_view pb1Name = "pb1";
inline constexpr std::string_view image1Name = "Image1";
inline constexpr std::string_view label1Name = "Label1";

constexpr std::string_view optionName(ChoiceButton button)
{
    constexpr std::array<std::string_view, 3> names {"Option1", "Option2", "Option3"};
    return names.at(buttonIndex(button));
}

// The controls are made in this order: Timer1, pb1, the choice buttons in this
// order, Image1, Label1.
inline constexpr std::array choiceButtonsAsMade {ChoiceButton::Option3, ChoiceButton::Option2, ChoiceButton::Option1};

// The Tab key and the arrow keys go through the choice buttons in this order,
// the opposite of their making. The first takes the focus when Form1 first
// shows and, as a platform does for a picture option button that takes the
// focus, is pressed: a player who has not chosen by the first reveal still
// gets a game rather than one that has stopped.
inline constexpr std::array choiceButtonsInTabOrder {
    ChoiceButton::Option1, ChoiceButton::Option2, ChoiceButton::Option3};
inline constexpr ChoiceButton firstInTabOrder = choiceButtonsInTabOrder.front();

// Where a button stands in the tab order, from 0.
constexpr std::size_t tabPosition(ChoiceButton button)
{
    for (std::size_t position = 0; position < choiceButtonsInTabOrder.size(); ++position)
        if (choiceButtonsInTabOrder.at(position) == button)
            return position;
    return choiceButtonsInTabOrder.size();
}

// The outcome box stands centred under the bar, this far below it, so that the
// computer's hand stays in sight while the box is open.
inline constexpr int boxBelowBar = 8;

} // namespace tavrolo::formlayout

#endif
