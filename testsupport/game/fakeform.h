#ifndef TAVROLO_TESTS_FAKEFORM_H
#define TAVROLO_TESTS_FAKEFORM_H

#include "formcontrols.h"
#include "listrandom.h"
#include "turncycle.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrolo::test {

// A picture known by the name it was made from.
class NamedPicture final : public Picture {
public:
    explicit NamedPicture(std::string name) : name(std::move(name)) { }
    std::string name;
};

// Controls that remember what the turn cycle did to them.
class FakeForm final : public FormControls {
public:
    float barMax = 100;
    float bar = 0;
    int interval = 0;
    bool timerEnabled = true;
    std::string caption;
    std::optional<ChoiceButton> pressed;
    std::map<std::string, std::string> failingFiles; // file name -> reason its load fails
    std::string image; // name of the picture in Image1, "" if none
    std::vector<std::string> messages;
    std::vector<std::string> imageWhileMessageOpen;
    std::function<void()> onMessage; // runs while the box is "open"
    std::string folder = "/home/ada/partite";
    bool barReadsBack = true; // false: the bar never reads back what was set
    std::optional<std::string> captionReadsAs; // what the label gives back, if not what was set
    PixelSize imageSize {133, 119}; // Image1's inside, as the screen's pixels give it
    // What the turn cycle asked of the reader of reveal pictures.
    struct Readying {
        float bar; // when: the bar's value then
        std::vector<std::string> fileNames;
        PixelSize size;
    };
    std::vector<Readying> readyings;
    struct Read {
        std::string fileName;
        Hand hand;
        PixelSize size;
    };
    std::vector<Read> reads;

    void setBarMax(float max) override { barMax = max; }
    void setBarValue(float value) override { bar = value; }
    [[nodiscard]] float barValue() const override { return barReadsBack ? bar : -1; }
    void setTimerInterval(int milliseconds) override { interval = milliseconds; }
    void setTimerEnabled(bool enabled) override { timerEnabled = enabled; }
    void setLabelCaption(const std::string &text) override { caption = text; }
    [[nodiscard]] std::string labelCaption() const override { return captionReadsAs.value_or(caption); }
    [[nodiscard]] bool optionValue(ChoiceButton button) const override { return pressed == button; }

    [[nodiscard]] PixelSize imagePixels() const override { return imageSize; }
    void prepareRevealReader(const std::vector<std::string> &fileNames, PixelSize size) override
    {
        readyings.push_back({bar, fileNames, size});
    }
    [[nodiscard]] PictureLoad loadRevealPicture(const std::string &fileName, Hand hand, PixelSize size) override
    {
        reads.push_back({fileName, hand, size});
        if (const auto failing = failingFiles.find(fileName); failing != failingFiles.end())
            return {nullptr, failing->second};
        return {std::make_unique<NamedPicture>(fileName), {}};
    }
    [[nodiscard]] std::unique_ptr<Picture> builtInPicture(Hand hand) override
    {
        return std::make_unique<NamedPicture>("built-in " + std::to_string(handNumber(hand)));
    }
    void setImagePicture(std::unique_ptr<Picture> picture) override
    {
        image = picture ? dynamic_cast<NamedPicture &>(*picture).name : std::string();
    }
    [[nodiscard]] std::string currentFolder() const override { return folder; }
    void showMessage(const std::string &text) override
    {
        messages.push_back(text);
        imageWhileMessageOpen.push_back(image);
        if (onMessage)
            onMessage();
    }

    [[nodiscard]] bool ticking() const { return timerEnabled && interval > 0; }
};

// Stands in for the window's timer: ticks the cycle while the timer would
// tick and `goOn` says so, at most `limit` times. Returns the count.
inline int tickWhile(TurnCycle &cycle, const FakeForm &form, const std::function<bool()> &goOn, int limit = 1000)
{
    int ticks = 0;
    while (form.ticking() && goOn() && ticks < limit) {
        cycle.Timer1_Timer();
        ++ticks;
    }
    return ticks;
}

// Ticks until one more message has been shown; returns the ticks it took.
inline int ticksToNextMessage(TurnCycle &cycle, const FakeForm &form, int limit = 1000)
{
    const std::size_t shown = form.messages.size();
    return tickWhile(
        cycle, form, [&] { return form.messages.size() == shown; }, limit);
}

} // namespace tavrolo::test

#endif
