#ifndef TAVROLO_WEB_WEBFORM_H
#define TAVROLO_WEB_WEBFORM_H

#include "formcontrols.h"
#include "pagereveal.h"
#include "tickschedule.h"

#include <memory>
#include <string>
#include <vector>

// Form1 in the page: each control is an element of its own, made and worked
// by the page's script (form.js) through the functions pagecontrols.js gives
// the module. A reveal picture is read and decoded by the page (reveal.js),
// in a worker; the module waits for it, and for the outcome box to close,
// without blocking the page (Emscripten's Asyncify).
class WebForm final : public tavrolo::FormControls {
public:
    // Makes the controls in Form1's order, at their places.
    WebForm();

    void setBarMax(float max) override;
    void setBarValue(float value) override;
    [[nodiscard]] float barValue() const override;
    void setTimerInterval(int milliseconds) override;
    void setTimerEnabled(bool enabled) override;
    void setLabelCaption(const std::string &caption) override;
    [[nodiscard]] std::string labelCaption() const override;
    [[nodiscard]] bool optionValue(tavrolo::ChoiceButton button) const override;
    [[nodiscard]] tavrolo::PixelSize imagePixels() const override;
    void prepareRevealReader(const std::vector<std::string> &fileNames, tavrolo::PixelSize size) override;
    [[nodiscard]] tavrolo::PictureLoad loadRevealPicture(
        const std::string &fileName, tavrolo::Hand hand, tavrolo::PixelSize size) override;
    [[nodiscard]] std::unique_ptr<tavrolo::Picture> builtInPicture(tavrolo::Hand hand) override;
    void setImagePicture(std::unique_ptr<tavrolo::Picture> picture) override;
    void showMessage(const std::string &text) override;
    [[nodiscard]] std::string currentFolder() const override;

    // Timer1's ticks, on the game's schedule: the page's clock wakes when it
    // is told, and ticks only when a tick is due.
    [[nodiscard]] bool tickIsDue();
    void tickBegins();
    void tickEnded();
    // The schedule afresh from now: the page is shown again after the browser held its clock back.
    void restartTicks();

private:
    // Tells the page's clock when to wake next, if at all.
    void followSchedule();

    tavrolo::TickSchedule m_schedule;
    float m_barMax = 0;
    float m_barValue = 0;
    std::string m_labelCaption;
    PageReveal m_reveal;
    std::unique_ptr<tavrolo::Picture> m_shown; // what Image1 shows, held until another replaces it
};

#endif
