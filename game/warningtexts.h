#ifndef TAVROLO_GAME_WARNINGTEXTS_H
#define TAVROLO_GAME_WARNINGTEXTS_H

#include "printablequote.h"
#include "productname.h"

#include <string>
#include <string_view>

// Every warning the game gives, on any front end, in its words: each line
// begins with the game's name. A front end only writes the lines out.
namespace tavrolo::warningtexts {

inline std::string line(std::string_view what)
{
    return std::string(productName) + ": " + std::string(what);
}

// A reveal file could not be used, and why.
inline std::string cannotShow(std::string_view fileName, std::string_view folder, std::string_view why)
{
    return line("cannot show " + printableQuote(fileName) + " from the folder " + printableQuote(folder) + ": "
        + std::string(why) + "; showing the game's own picture of the hand instead.");
}

// A tick failed part-way; the next one runs.
inline std::string turnStopped(std::string_view why)
{
    return line("the turn stopped: " + std::string(why));
}

// A message to the window failed, and the window stays.
inline std::string messageFailed(std::string_view why = "a message to Form1 failed")
{
    return line(why);
}

// The window could not be opened at all: the game ends.
inline std::string cannotOpenTheWindow(std::string_view why)
{
    return line("cannot open the game's window: " + std::string(why));
}

// The game cannot go on: the game ends.
inline std::string cannotGoOn(std::string_view why)
{
    return std::string(productName) + " cannot go on: " + std::string(why) + ".";
}

// The page could not be kept for play without the network.
inline std::string worksOnlineOnly(std::string_view why)
{
    return line("works online only: " + std::string(why));
}

} // namespace tavrolo::warningtexts

#endif
