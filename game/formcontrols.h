#ifndef TAVROLO_GAME_FORMCONTROLS_H
#define TAVROLO_GAME_FORMCONTROLS_H

#include "hand.h"
#include "pictureorreason.h"
#include "pixelsize.h"

#include <memory>
#include <string>
#include <vector>

namespace tavrolo {

// A picture that the window can put into its image box. The window owns
// what is inside; the turn cycle only passes it along.
class Picture {
public:
    Picture() = default;
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;
    Picture(Picture &&) = delete;
    Picture &operator=(Picture &&) = delete;
    virtual ~Picture() = default;
};

// What reading a reveal file gave, as the turn cycle takes it.
using PictureLoad = PictureOrReason<std::unique_ptr<Picture>>;

// The controls of the game window, as the turn cycle reads and writes them,
// and the reading of its reveal pictures. Each call only does what it says:
// the turn cycle decides when and with what. The window implements this with
// real widgets, the tests with a fake.
class FormControls {
public:
    FormControls() = default;
    FormControls(const FormControls &) = delete;
    FormControls &operator=(const FormControls &) = delete;
    FormControls(FormControls &&) = delete;
    FormControls &operator=(FormControls &&) = delete;
    virtual ~FormControls() = default;

    // The progress bar pb1; its full scale and its value, in single precision.
    virtual void setBarMax(float max) = 0;
    virtual void setBarValue(float value) = 0;
    [[nodiscard]] virtual float barValue() const = 0; // the value last set

    // Timer1: an interval of 0 gives no ticks; no tick arrives while disabled.
    virtual void setTimerInterval(int milliseconds) = 0;
    virtual void setTimerEnabled(bool enabled) = 0;

    // The hidden label Label1; the caption read back is the caption last set.
    virtual void setLabelCaption(const std::string &caption) = 0;
    [[nodiscard]] virtual std::string labelCaption() const = 0;

    // True exactly for the pressed choice button.
    [[nodiscard]] virtual bool optionValue(ChoiceButton button) const = 0;

    // Image1's inside in the screen's own pixels, which its pictures are read at.
    [[nodiscard]] virtual PixelSize imagePixels() const = 0;
    // Makes the reader of reveal pictures ready for these files (bare names,
    // from the current folder) at this size, so that its start is over by the
    // time one is asked for; a reader already waiting, or files that would
    // need none, leave it as it is.
    virtual void prepareRevealReader(const std::vector<std::string> &fileNames, PixelSize size) = 0;
    // Reads the reveal file of that bare name from the current folder as the
    // picture of the computer's `hand`, no larger than `size` (a larger one
    // comes back scaled to it), or says why it cannot be used.
    [[nodiscard]] virtual PictureLoad loadRevealPicture(const std::string &fileName, Hand hand, PixelSize size) = 0;
    // The window's own picture of a hand, used when a reveal file cannot be.
    [[nodiscard]] virtual std::unique_ptr<Picture> builtInPicture(Hand hand) = 0;
    // Puts a picture into Image1, stretched to the box; null empties the box.
    virtual void setImagePicture(std::unique_ptr<Picture> picture) = 0;

    // A modal box with the text and a single OK button; returns once the
    // player has closed it.
    virtual void showMessage(const std::string &text) = 0;

    // The folder bare names are read from, in UTF-8 as far as its name is
    // (what is not stays as it is, for the warnings to show escaped), or a
    // note of why it cannot be told. Never throws.
    [[nodiscard]] virtual std::string currentFolder() const = 0;
};

} // namespace tavrolo

#endif
