#ifndef TAVROLO_TESTS_LONGGAME_H
#define TAVROLO_TESTS_LONGGAME_H

#include <array>
#include <cstddef>
#include <cstdint>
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

inline constexpr int turnsOfEachKind = 16;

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
// The sanitizers look for a fault in each turn, not for what builds up, and
// the sanitized helpers start slowly: the sanitized build plays as many.
inline constexpr int shortFormTurnsSanitized = 300;
#if defined(__SANITIZE_ADDRESS__) // GCC's
inline constexpr bool sanitized = true;
#elif defined(__has_feature) // Clang's
inline constexpr bool sanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool sanitized = false;
#endif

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
inline std::int64_t keptPicturesBound(std::int64_t boxWidth, std::int64_t boxHeight)
{
    return 3 * boxWidth * boxHeight * 4;
}

// The warnings a long game gives: one for each file and reason, from the
// missing files (three) to every hostile file's reason and the missing one
// for each of the three.
inline constexpr std::size_t fewestWarnings = 3;
inline constexpr std::size_t mostWarnings = 3 * (hostileFiles.size() + 1);

} // namespace tavrolo::test::longgame

#endif
