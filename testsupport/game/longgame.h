#ifndef TAVROLO_TESTS_LONGGAME_H
#define TAVROLO_TESTS_LONGGAME_H

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

// A long game's plan, the same on every front end: how many turns it plays,
// when it measures, and what the reveal files are before each turn.
namespace tavrolo::test::longgame {

// The three reveal files stay as they are for a stretch of turns, so that
// kept pictures are shown again too, and then become, in turn:
enum class Pictures {
    Samples, // the sample set, written anew
    Changed, // the samples, each changed in a byte of its own, as new pictures
    Hostile, // one of the suite's bad files in place of each
    Missing, // none at all
};

inline constexpr int turnsOfEachKind = 8;

inline Pictures beforeTurn(int turn)
{
    return static_cast<Pictures>(turn / turnsOfEachKind % 4);
}

// Whether the files are put anew before `turn`: at the start of each stretch.
inline bool putBefore(int turn)
{
    return turn % turnsOfEachKind == 0;
}

// The suite's bad files (as writebadrevealfiles names them) that take the
// reveal's place in turn, each meeting a different wall, quickly.
inline constexpr std::array<std::string_view, 4> hostileFiles {
    "random.bmp", "cut-after-header.bmp", "60000-square.bmp", "rle8-3000.bmp"};

inline std::string_view hostileFileBefore(int turn)
{
    return hostileFiles.at(static_cast<std::size_t>(turn / turnsOfEachKind / 4) % hostileFiles.size());
}

// Caches of the toolkit and the C library have settled by then.
inline constexpr int measuredFirstAtTurn = 100;

// The suite's short form; the benchmark plays 10,000 turns through
// TAVROLO_LONG_GAME_TURNS.
inline constexpr int shortFormTurns = 1'000;
// Under wine a turn costs some 190 ms of processor time (its box, the bar's
// painting and a helper's start are each a round of wine's server and the X
// server's): a thousand would take a fifth of the suite's time.
inline constexpr int shortFormTurnsUnderWine = 300;

inline int turns(int shortForm = shortFormTurns)
{
    const char *asked = std::getenv("TAVROLO_LONG_GAME_TURNS");
    const int turns = asked != nullptr ? std::atoi(asked) : 0;
    return turns > measuredFirstAtTurn ? turns : shortForm;
}

// A sample picture changed in its last byte (a bitmap's top row), so that the
// file is new each time it is put and still a picture.
inline std::string changedPicture(std::string sample, int turn)
{
    if (!sample.empty())
        sample.back() = static_cast<char>(turn % 256);
    return sample;
}

// Three pictures the size of the box, four bytes a pixel: what the kept
// pictures may hold, and so all a long game may grow by.
inline long long keptPicturesBound(int boxWidth, int boxHeight)
{
    return 3LL * boxWidth * boxHeight * 4;
}

} // namespace tavrolo::test::longgame

#endif
