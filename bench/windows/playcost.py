#!/usr/bin/python3
"""Processor time per second of play: the Windows program under wine, its
picture helpers included, against a bare window of Form1's shape with a 20 ms
timer, against the same window stepping the game's bar every tick, and
against the least turn (the bar stepped to 50, then a message box each turn),
in one run. Each is played for as long by playfor.exe; every process of
this wine prefix whose command line names the program or the helper is read
from /proc every 5 ms until it ends, and its last user and system times are
added up. (The player itself, playfor.exe, is not counted, nor a program of
another wine prefix, such as a test's run beside the benchmark.)

    playcost.py WINE64 PLAYFOR GAME BARE_WINDOW SECONDS

The programs' paths are Windows paths; the current folder holds the pictures.
"""
import os
import subprocess
import sys
import time

HELPER = "TavroloPictureHelper.exe"
TICKS = os.sysconf("SC_CLK_TCK")
OUR_PREFIX = f"WINEPREFIX={os.environ['WINEPREFIX']}".encode() if "WINEPREFIX" in os.environ else None


def of_our_prefix(entry):
    """Whether the process runs in this wine prefix (any, if none is set)."""
    with open(f"/proc/{entry}/environ", "rb") as environ:
        return OUR_PREFIX is None or OUR_PREFIX in environ.read().split(b"\0")


def processor_ticks(names, seen):
    """Notes, for each running process of this wine prefix whose command line
    holds one of the names, its user and system time so far."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                command = cmdline.read().decode(errors="replace")
            program = command.split("\0", 1)[0]  # wine names a process by its program's Windows path
            name = next((name for name in names if program.lower().endswith(name.lower())), None)
            if name is None or not of_our_prefix(entry):
                continue
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue  # it has just ended
        seen[(name, entry)] = int(fields[11]) + int(fields[12])


def play(wine, playfor, program, seconds, *arguments):
    name = program.rsplit("\\", 1)[-1]
    seen = {}
    player = subprocess.Popen([wine, playfor, program, str(seconds), *arguments])
    while player.poll() is None:
        processor_ticks((name, HELPER), seen)
        time.sleep(0.005)
    if player.returncode != 0:
        sys.exit(f"playcost: {name} was not played to its end")
    own = sum(ticks for (which, _), ticks in seen.items() if which == name)
    helpers = [ticks for (which, _), ticks in seen.items() if which == HELPER]
    return own / TICKS, sum(helpers) / TICKS, len(helpers)


def main():
    wine, playfor, game, bare, seconds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
    game_own, helpers_time, helpers = play(wine, playfor, game, seconds)
    bare_own, _, _ = play(wine, playfor, bare, seconds)
    with_bar, _, _ = play(wine, playfor, bare, seconds, "bar")
    least_turn, _, _ = play(wine, playfor, bare, seconds, "turn")
    per_second = lambda total: 1000 * total / seconds
    print(f"the game: {per_second(game_own + helpers_time):.1f} ms of processor time per second of play "
          f"({per_second(helpers_time):.1f} ms of it in {helpers} helpers started in {seconds} s)")
    print(f"a bare window with a 20 ms timer: {per_second(bare_own):.1f} ms per second")
    print(f"the same window stepping the game's bar every tick: {per_second(with_bar):.1f} ms per second")
    print(f"the same window playing the least turn, a message box each: {per_second(least_turn):.1f} ms per second")
    if bare_own > 0:
        print(f"the game costs {(game_own + helpers_time) / bare_own:.2f} times the bare window")
    if least_turn > 0:
        print(f"the game costs {(game_own + helpers_time) / least_turn:.2f} times the least turn (target: at most 1.0)")


if __name__ == "__main__":
    main()
