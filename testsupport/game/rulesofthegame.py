"""The game's rules as a player knows them, for the tests written in Python,
as rulesofthegame.h gives them to those in C++: which hand beats which,
written apart from the game's own table, and the outcome named in the
game's own words, read from the game's source (game/outcome.h), whose own
test checks them."""

import pathlib
import re

OUTCOME_H = pathlib.Path(__file__).resolve().parents[2] / "game" / "outcome.h"
BEATS = {("fist", "scissors"), ("scissors", "paper"), ("paper", "fist")}


def outcome_words():
    """{"Draw": ..., "Lost": ..., "Won": ...}, as the game writes them."""
    words = dict(re.findall(r'case Outcome::(\w+): return "([^"]*)";', OUTCOME_H.read_text(encoding="utf-8")))
    if set(words) != {"Draw", "Lost", "Won"}:
        raise RuntimeError(f"{OUTCOME_H} does not name the three outcomes as expected: {words}")
    return words


def outcome_message(computer, player):
    """What the box says when the computer shows `computer` ("fist", "scissors", "paper") to `player`."""
    words = outcome_words()
    if (player, computer) in BEATS:
        return words["Won"]
    return words["Lost"] if (computer, player) in BEATS else words["Draw"]
