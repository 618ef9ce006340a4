/*
 * Works Form1's controls by passing the turn cycle's calls on to the page's script, and keeps here
 * the bar's two numbers, the caption and the picture shown. The timer runs on m_schedule: after a
 * new interval or state, followSchedule tells the page when to wake, and a tick then goes through
 * tickIsDue, tickBegins, the turn cycle and tickEnded. At a reveal, setImagePicture shows and
 * holds the picture that loadRevealPicture or builtInPicture made, and showMessage reads the held
 * one for its announcement, so the picture has to be set before the message.
 */
#include "webform.h"

#include "assistivetexts.h"
#include "formlayout.h"
#include "picturelimits.h"
#include "productname.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace layout = tavrolo::formlayout;
namespace reveal = tavrolo::reveal;
using tavrolo::ChoiceButton;
using tavrolo::Hand;

// What the page's script does for the module (pagecontrols.js).
extern "C" {
void tavrolo_describe(
    const char *title, const char *heading, const char *formDescription, const char *groupName, const char *barName);
void tavrolo_lay_out(int clientWidth, int clientHeight, int buttonPictureWidth, int buttonPictureHeight,
    int image1Border, int boxBelowBar, int pressedShade, int pressedFrameWidth);
void tavrolo_make_bar(const char *name, int left, int top, int width, int height);
void tavrolo_make_option(const char *name, int left, int top, int width, int height, const char *handName,
    const char *picture, int tabPosition, int pressed);
void tavrolo_make_image(const char *name, int left, int top, int width, int height);
void tavrolo_make_label(const char *name, int left, int top, int width, int height);
void tavrolo_set_bar(float max, float value);
// A time on the clock of performance.now(), not a delay; below 0 for no wake at all.
void tavrolo_wake_at(double milliseconds);
void tavrolo_set_label(const char *caption);
int tavrolo_option_value(const char *name);
double tavrolo_pixel_ratio();
void tavrolo_prepare_reveal();
int tavrolo_builtin_picture(const char *handName, int handNumber);
void tavrolo_show_picture(int picture, const char *handName, int width, int height);
void tavrolo_show_message(const char *title, const char *text, const char *announcement);
int tavrolo_current_folder(char *folder, int folderSize);
}

namespace {

// The page's steady clock, performance.now().
tavrolo::TickSchedule::Time now()
{
    // Keeps the zero of performance.now(), so followSchedule can hand a time of the schedule back
    // to the page with only its unit changed.
    return std::chrono::duration_cast<tavrolo::TickSchedule::Time>(
        std::chrono::duration<double, std::milli>(emscripten_get_now()));
}

// Makes a control of that name at its place with the page's maker of its kind.
void make(void (*maker)(const char *, int, int, int, int), std::string_view name, const layout::Place &place)
{
    // A string_view need not end in a zero byte, which the script's side needs; the copy adds one
    // and lives until the call returns.
    maker(std::string(name).c_str(), place.left, place.top, place.width, place.height);
}

void makeOption(ChoiceButton button)
{
    const layout::Place place = layout::option(button);
    const std::string hand(tavrolo::handName(tavrolo::handOf(button)));
    const std::string picture = std::string(layout::buttonPictureName(button)) + ".svg";
    // Only the first button in tab order is made pressed, so optionValue finds a choice before the
    // player has made one.
    tavrolo_make_option(std::string(layout::optionName(button)).c_str(), place.left, place.top, place.width,
        place.height, hand.c_str(), picture.c_str(), static_cast<int>(layout::tabPosition(button)),
        button == layout::firstInTabOrder ? 1 : 0);
}

} // namespace

WebForm::WebForm()
{
    // Named strings, since the pointers passed below must stay good until the call returns.
    const std::string description(tavrolo::assistivetexts::formDescription);
    const std::string group(tavrolo::assistivetexts::choiceGroupName);
    const std::string bar(tavrolo::assistivetexts::barName);
    const std::string heading(tavrolo::productName);
    const std::string title(layout::formTitle);
    tavrolo_describe(title.c_str(), heading.c_str(), description.c_str(), group.c_str(), bar.c_str());
    tavrolo_lay_out(layout::client.width, layout::client.height, layout::buttonPicture.width,
        layout::buttonPicture.height, layout::image1Border, layout::boxBelowBar, layout::pressedShade,
        layout::pressedFrameWidth);
    // Timer1 has no element; pb1, the choice buttons as made, Image1, Label1.
    make(tavrolo_make_bar, layout::pb1Name, layout::pb1);
    for (const ChoiceButton button : layout::choiceButtonsAsMade)
        makeOption(button);
    make(tavrolo_make_image, layout::image1Name, layout::image1);
    make(tavrolo_make_label, layout::label1Name, layout::label1);
    setImagePicture(nullptr); // empty, at its inside's pixels
}

// The page takes the bar's two numbers together, so each setter sends the other from its member:
// setBarMax(10) and then setBarValue(3) send 10 and 0, then 10 and 3.
void WebForm::setBarMax(float max)
{
    m_barMax = max;
    tavrolo_set_bar(max, m_barValue);
}

void WebForm::setBarValue(float value)
{
    m_barValue = value;
    tavrolo_set_bar(m_barMax, value);
}

float WebForm::barValue() const
{
    return m_barValue;
}

void WebForm::setTimerInterval(int milliseconds)
{
    m_schedule.setInterval(milliseconds, now());
    followSchedule();
}

void WebForm::setTimerEnabled(bool enabled)
{
    // The schedule changes first and the page hears of it after; without the second step the page
    // would keep the wake time of the old state.
    m_schedule.setEnabled(enabled, now());
    followSchedule();
}

// A wake that comes too early gives false and sends the page its wake time again. When a tick is
// due nothing is sent here: tickEnded does that once the tick is over.
bool WebForm::tickIsDue()
{
    if (m_schedule.tickIsDue(now()))
        return true;
    followSchedule();
    return false;
}

void WebForm::tickBegins()
{
    m_schedule.tickBegins();
}

void WebForm::tickEnded()
{
    // The clock is read after the turn cycle's work, which may have waited for a picture or for
    // the outcome box to close.
    m_schedule.tickEnded(now());
    followSchedule();
}

void WebForm::restartTicks()
{
    m_schedule.restartFrom(now());
    followSchedule();
}

void WebForm::followSchedule()
{
    const std::optional<tavrolo::TickSchedule::Time> due = m_schedule.wakeAt();
    tavrolo_wake_at(due ? std::chrono::duration<double, std::milli>(*due).count() : -1.0);
}

void WebForm::setLabelCaption(const std::string &caption)
{
    m_labelCaption = caption;
    tavrolo_set_label(caption.c_str());
}

std::string WebForm::labelCaption() const
{
    return m_labelCaption;
}

bool WebForm::optionValue(ChoiceButton button) const
{
    // Asked of the page at each call, not kept in a member, because the player changes the choice
    // there.
    return tavrolo_option_value(std::string(layout::optionName(button)).c_str()) != 0;
}

tavrolo::PixelSize WebForm::imagePixels() const
{
    // Read at each reveal: a zoom, or the window moved to another screen, changes it.
    return layout::image1Pixels(tavrolo_pixel_ratio());
}

void WebForm::prepareRevealReader(const std::vector<std::string> & /*fileNames*/, tavrolo::PixelSize /*size*/)
{
    // One reader serves every file and size: it is only started.
    tavrolo_prepare_reveal();
}

// A file that could not be used comes back as a null picture with the reason in words.
tavrolo::PictureLoad WebForm::loadRevealPicture(const std::string &fileName, Hand hand, tavrolo::PixelSize size)
{
    return m_reveal.load(fileName, hand, size);
}

std::unique_ptr<tavrolo::Picture> WebForm::builtInPicture(Hand hand)
{
    const std::string name(tavrolo::handName(hand));
    // This picture is the new bitmap's one holder, so the page lets the bitmap go as soon as the
    // picture is destroyed; one read from a file may also be kept by the reveal's policy.
    return std::make_unique<PagePicture>(
        std::make_shared<const PageBitmap>(tavrolo_builtin_picture(name.c_str(), tavrolo::handNumber(hand))), hand);
}

void WebForm::setImagePicture(std::unique_ptr<tavrolo::Picture> picture)
{
    // Null for no picture as well as for one of another class; both reach the page as number 0
    // with no hand name.
    const auto *shown = dynamic_cast<const PagePicture *>(picture.get());
    const std::string handName(shown != nullptr ? tavrolo::handName(shown->hand()) : std::string_view());
    const tavrolo::PixelSize inside = imagePixels();
    // The new picture is shown before m_shown lets the old one go. The other way round, the page
    // could be told to release a bitmap that its box still shows.
    tavrolo_show_picture(shown != nullptr ? shown->number() : 0, handName.c_str(), static_cast<int>(inside.width),
        static_cast<int>(inside.height));
    // The picture shown before is let go with its last holder: this box, or the reveal that keeps it.
    m_shown = std::move(picture);
}

void WebForm::showMessage(const std::string &text)
{
    // Said as the box opens: what the computer showed, and the outcome.
    const auto *shown = dynamic_cast<const PagePicture *>(m_shown.get());
    // With no picture held, the text is announced alone, without a hand.
    const std::string announcement
        = shown != nullptr ? tavrolo::assistivetexts::revealAnnouncement(shown->hand(), text) : text;
    const std::string title(tavrolo::productName);
    tavrolo_show_message(title.c_str(), text.c_str(), announcement.c_str());
}

std::string WebForm::currentFolder() const
{
    // Filled with zeros first, so the result is an empty string if the script writes nothing.
    std::array<char, 2048> folder {};
    tavrolo_current_folder(folder.data(), folder.size());
    return folder.data();
}
