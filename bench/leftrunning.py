#!/usr/bin/env python3
"""The desktop game as a player leaves it running, watched from outside.

The built game runs on the X display it is given (tools/setup bench runs it
under xvfb-run) in a folder of its own; each outcome box is closed as it
opens (xdotool, through the X server's test extension, as a key press), and
the three pictures are written anew every second, so that a helper reads
each reveal. Every few seconds the game's resident memory, descriptors,
threads and picture helpers alive are read from /proc. Once the game has
warmed up they must be flat, and no helper may be left when it has gone.

    leftrunning.py GAME SAMPLES_DIR [MINUTES]

It prints a Markdown table and a verdict; its exit status is 1 if anything
grew past its bound or a helper was left behind.
"""

import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import time

PICTURES = ["pugno.bmp", "forbici.bmp", "carta.bmp"]
SAMPLE_EVERY = 5  # seconds
WARM_UP = 60  # seconds before the first reading that counts
# Three pictures the size of the box (131 x 117, four bytes a pixel) and a
# page of the allocator's for each: what the kept pictures may add.
RESIDENT_BOUND_KIB = (3 * 131 * 117 * 4 + 3 * 4096) // 1024


def status_of(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return fields


def helpers_of(helper, parent=None):
    """This game's picture helpers alive: its children, or any that runs
    its helper's program (another build's, another test's, are not its)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            fields = status_of(entry)
            program = os.readlink(f"/proc/{entry}/exe")
        except OSError:
            continue
        if program == str(helper) and (parent is None or fields.get("PPid") == str(parent)):
            found.append(int(entry))
    return found


def reading(pid, helper):
    fields = status_of(pid)
    return {"resident KiB": int(fields["VmRSS"].split()[0]), "descriptors": len(os.listdir(f"/proc/{pid}/fd")),
            "threads": int(fields["Threads"]), "helpers": len(helpers_of(helper, pid))}


def close_boxes():
    """Presses Return in each outcome box that is showing; how many there were."""
    try:
        boxes = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tavrolo$"], capture_output=True,
                               text=True, timeout=10).stdout.split()
    except subprocess.TimeoutExpired:
        return 0
    for box in boxes:
        subprocess.run(["xdotool", "windowfocus", box, "key", "Return"], capture_output=True, timeout=10)
    return len(boxes)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    game, samples = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2])
    minutes = float(sys.argv[3]) if len(sys.argv) > 3 else 5
    # Installed beside the game, as the build and the package place it.
    helper = (game.parent.parent / "libexec" / "tavrolo" / "tavrolo-picture-helper").resolve()
    sample_bytes = {name: (samples / name).read_bytes() for name in PICTURES}
    with tempfile.TemporaryDirectory(prefix="tavrolo-left-running-") as folder:
        def write_pictures(second):
            for name, sample in sample_bytes.items():
                changed = sample[:-1] + bytes([second % 256])  # the top row's last byte: a picture still
                pathlib.Path(folder, name).write_bytes(changed)

        write_pictures(0)
        log = open(pathlib.Path(folder, "stderr.txt"), "w+")
        process = subprocess.Popen([str(game)], cwd=folder, stdout=subprocess.DEVNULL, stderr=log)
        started = time.monotonic()
        readings, boxes, second = [], 0, 0
        next_reading, next_write = started + SAMPLE_EVERY, started + 1
        while time.monotonic() - started < minutes * 60 and process.poll() is None:
            boxes += close_boxes()
            now = time.monotonic()
            if now >= next_write:
                second += 1
                write_pictures(second)
                next_write += 1
            if now >= next_reading:
                readings.append((round(now - started), reading(process.pid, helper)))
                next_reading += SAMPLE_EVERY
            time.sleep(0.05)
        ended_early = process.poll() is not None
        process.send_signal(signal.SIGTERM)
        process.wait(30)
        time.sleep(1)
        left = helpers_of(helper)
        log.seek(0)
        warnings = log.read().strip().splitlines()

    counted = [(at, read) for at, read in readings if at >= WARM_UP]
    print(f"The game left running for {minutes:g} min, pictures written anew every second: "
          f"{boxes} outcome boxes closed\n")
    print("| seconds | resident KiB | descriptors | threads | helpers alive |")
    print("|---|---|---|---|---|")
    shown = readings[::max(1, len(readings) // 12)]
    for at, read in shown + [reading_ for reading_ in readings[-1:] if reading_ not in shown]:
        print(f"| {at} | {read['resident KiB']} | {read['descriptors']} | {read['threads']} | {read['helpers']} |")
    faults = []
    if ended_early:
        faults.append(f"the game ended by itself (status {process.returncode})")
    if len(counted) >= 2:
        first, last = counted[0][1], counted[-1][1]
        growth = last["resident KiB"] - first["resident KiB"]
        print(f"\nFrom {counted[0][0]} s to {counted[-1][0]} s: resident memory {growth:+d} KiB "
              f"(bound {RESIDENT_BOUND_KIB} KiB), descriptors {last['descriptors'] - first['descriptors']:+d}, "
              f"threads {last['threads'] - first['threads']:+d}")
        if growth > RESIDENT_BOUND_KIB:
            faults.append(f"resident memory grew by {growth} KiB")
        # A helper reading a picture holds the game's ends of its pipes for a while.
        idle = [read for _, read in counted if read["helpers"] == 0]
        if idle and idle[-1]["descriptors"] > idle[0]["descriptors"]:
            faults.append("descriptors grew")
        if last["threads"] > first["threads"]:
            faults.append("threads grew")
    else:
        faults.append("too short a run to judge: give it more than a minute")
    if left:
        faults.append(f"helpers left behind: {left}")
    if boxes == 0:
        faults.append("no outcome box was seen")
    print(f"Warnings on standard error: {len(warnings)} line(s)")
    print("Flat, and no helper left." if not faults else "NOT FLAT: " + "; ".join(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
