#include "turncycle.h"

#include "formcontrols.h"
#include "outcome.h"
#include "randomsource.h"
#include "warnings.h"
#include "warningtexts.h"

#include <array>
#include <cctype>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

namespace tavrolo {

namespace {

// The pick as the label holds it: the plain decimal text of a float, "0", "1" or "2".
// A C++ library without floating-point to_chars and from_chars (Emscripten's,
// for the web page) writes and reads the pick with the C library instead: the
// pick is a whole number, 0 to 2, which both write alike.
#if defined(__cpp_lib_to_chars)
std::string numberToText(float number)
{
    std::array<char, 32> buffer {};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    if (error != std::errc())
        throw TurnCycleError("the pick cannot be written as text");
    return {buffer.data(), end};
}

double textToNumber(const std::string &text)
{
    double number = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end)
        throw TurnCycleError("Label1 holds \"" + text + "\", which is not a number");
    return number;
}
#else
std::string numberToText(float number)
{
    std::array<char, 32> buffer {};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.9g", static_cast<double>(number));
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        throw TurnCycleError("the pick cannot be written as text");
    return {buffer.data(), static_cast<std::size_t>(length)};
}

double textToNumber(const std::string &text)
{
    char *stop = nullptr;
    const double number = text.empty() || std::isspace(static_cast<unsigned char>(text.front())) != 0
        ? std::nan("")
        : std::strtod(text.c_str(), &stop);
    if (std::isnan(number) || stop != text.c_str() + text.size())
        throw TurnCycleError("Label1 holds \"" + text + "\", which is not a number");
    return number;
}
#endif

} // namespace

TurnCycle::TurnCycle(FormControls &form, RandomSource &random, Warnings &warnings)
    : m_form(form), m_random(random), m_warnings(warnings)
{
}

void TurnCycle::Form_Load()
{
    m_random.seedFromClock();
    m_form.setBarMax(barFull);
    m_form.setTimerInterval(tickMilliseconds);
}

void TurnCycle::Timer1_Timer()
{
    advanceBar();
    m_form.setBarValue(m_barStep);
    if (m_form.barValue() != barFull) {
        readyTheReaderAhead();
        return;
    }

    drawPick();
    showComputerHand();
    m_form.setTimerEnabled(false);
    judgeTurn();
    clearImage();
    m_barStep = 1;
}

void TurnCycle::tick()
{
    try {
        Timer1_Timer();
    } catch (const std::exception &error) {
        m_warnings.warn(warningtexts::turnStopped(error.what()));
    }
}

void TurnCycle::advanceBar()
{
    if (m_barStep == std::numeric_limits<std::int16_t>::max())
        throw TurnCycleError("the bar's step counter would overflow past 32767");
    ++m_barStep;
}

// At the game's first tick, so that the first reveal's reader has the whole
// first turn to start (a program's first start is its slowest), and a few
// ticks before every reveal.
void TurnCycle::readyTheReaderAhead()
{
    if (m_barStep != 1 && m_barStep != readerLeadStep)
        return;
    std::vector<std::string> fileNames;
    fileNames.reserve(allHands.size());
    for (const Hand hand : allHands)
        fileNames.emplace_back(revealFileName(hand));
    m_form.prepareRevealReader(fileNames, m_form.imagePixels());
}

void TurnCycle::drawPick()
{
    // r x 3 is checked for the faults a bad source could cause. The volatile
    // operands keep the product between the clearing and the testing of the
    // flags. WebAssembly has no such flags: there a product that is not finite
    // is the fault.
    const volatile double r = m_random.next();
#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
    constexpr int faults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    std::feclearexcept(faults);
    const volatile double product = r * 3;
    if (std::fetestexcept(faults) != 0)
        throw TurnCycleError("the draw " + std::to_string(r) + " x 3 raised a floating-point fault");
#else
    const volatile double product = r * 3;
    if (!std::isfinite(product))
        throw TurnCycleError("the draw " + std::to_string(r) + " x 3 raised a floating-point fault");
#endif

    const double pick = std::floor(product);
    if (!(pick >= 0 && pick <= 2))
        throw TurnCycleError("the draw " + std::to_string(r) + " is not in [0, 1)");
    m_form.setLabelCaption(numberToText(static_cast<float>(pick)));
}

void TurnCycle::showComputerHand()
{
    for (const Hand hand : allHands) {
        if (pickInLabel() == handNumber(hand))
            showRevealPicture(hand);
    }
}

// A reveal file that cannot be used does not stop the game: the window's own
// picture of the hand stands in, and the player is told once per file and
// reason: the same failure is not said at every turn, a new one is.
void TurnCycle::showRevealPicture(Hand hand)
{
    const std::string fileName(revealFileName(hand));
    PictureLoad load = m_form.loadRevealPicture(fileName, hand, m_form.imagePixels());
    if (load.failed()) {
        warnOnce(fileName, load.failure);
        load.picture = m_form.builtInPicture(hand);
    }
    m_form.setImagePicture(std::move(load.picture));
}

void TurnCycle::judgeTurn()
{
    for (const OutcomeTest &test : outcomeTests) {
        const bool pickMatches = pickInLabel() == handNumber(test.pick);
        const bool buttonPressed = m_form.optionValue(choiceButton(test.player));
        if (pickMatches && buttonPressed) {
            m_form.showMessage(std::string(messageText(test.outcome)));
            m_form.setTimerEnabled(true);
        }
    }
}

// The box is given no picture: it is emptied.
void TurnCycle::clearImage()
{
    m_form.setImagePicture(nullptr);
}

double TurnCycle::pickInLabel() const
{
    return textToNumber(m_form.labelCaption());
}

void TurnCycle::warnOnce(const std::string &fileName, const std::string &failure)
{
    if (!m_warned.insert({fileName, failure}).second)
        return;
    m_warnings.warn(warningtexts::cannotShow(fileName, m_form.currentFolder(), failure));
}

} // namespace tavrolo
