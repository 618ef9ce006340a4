#!/usr/bin/python3
"""The page against the least page that plays the same turn (reference/:
three picture radios, a <progress> stepped every 20 ms to 50, the drawn
hand's picture in an <img>, a modal <dialog> whose closing starts the next
turn), in Chromium, Firefox and WebKit, both served by nginx with the shipped
configuration and loaded in turn, each load in a fresh profile.

For each engine and page it gives, as the median and range over the loads:
- the first tick: from navigation start to the bar reading 1;
- processor time per turn of the browser's whole process tree, the
  processes it ended included, over a stretch of play with every box closed
  at once, from the end of the third turn;
- the first turn (first tick to box) and the later turns (a box's close to
  the next box), against the rhythm of 49 ticks of 20 ms;
- the longest tick interval, and the gap from a box's close to the next tick;
- the reveal: from the tick that fills the bar to the box, and the later
  turns' ticks alone: from a box's close to the tick that fills the bar;
and the page's figures as ratios of the reference's. Each bound that is not
a ratio is judged for the reference too: where the least page misses it as
well, the engine and the machine set the floor, not the page. A probe
(probe.js), the first script of both pages to run, takes the times on the
page's own clock.

    bench/web/webbench.py SITE NODE_MODULES [--quick] [--engines chromium,firefox,webkit] [--loads 9]
        [--seconds 10]

SITE is the shipped site (build/web/site); NODE_MODULES holds puppeteer-core
(the suite's web_npm_packages makes it in build/tests/web/npm/node_modules).
"""

import argparse
import math
import os
import pathlib
import shutil
import statistics
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests" / "web"))
import engines  # noqa: E402  (the suite's drivers)
import siteserver  # noqa: E402

TICK_MS = 20
RHYTHM_MS = 49 * TICK_MS  # from the first tick, or from a box's close, to the next box
PAGES = ("tavrolo", "reference")
WARM_TURNS = 3  # played before the stretch; the quick run plays one

# What the page must hold against the reference: (figure, bound, how it is judged).
TARGETS = {
    "first tick": ("ratio", 1.25),
    "CPU per turn": ("ratio", 1.0),
    "first turn": ("off the rhythm", 0.01),
    "later turns": ("off the rhythm", 0.01),
    "longest tick interval": ("under", 40),
    "close to tick": ("within", 25),
    "reveal": None,  # told, not judged: the turns hold it
    "later turns' ticks": None,  # from a box's close to the tick that fills the bar: the clock alone
}


def assemble(site, folder):
    """Both pages in one served folder, each with the probe as its first script."""
    game, reference = folder / "tavrolo", folder / "reference"
    shutil.copytree(site, game)
    shutil.copytree(HERE / "reference", reference)
    for name in ("pugno.bmp", "forbici.bmp", "carta.bmp"):
        shutil.copy(site / name, reference / name)
    for drawing in ("fist", "scissors", "paper"):
        shutil.copy(sorted(site.glob(f"{drawing}*.svg"))[0], reference / f"{drawing}.svg")
    for page in (game, reference):
        shutil.copy(HERE / "probe.js", page / "probe.js")
        index = page / "index.html"
        charset = '<meta charset="utf-8">\n'
        # Deferred, it still runs before either page's scripts (modules run in
        # order after it) but does not hold up the parser, as nothing in a real
        # visit does. A probe that held it up would cost the game's page alone:
        # Chromium's preload scanner stops at a policy in a <meta>, so nothing
        # the page preloads would be asked for until the probe had arrived.
        index.write_text(index.read_text().replace(charset, charset + '<script src="probe.js" defer></script>\n', 1))
        # nginx would send the compressed index as it was built, without the probe.
        for compressed in ("index.html.br", "index.html.gz"):
            (page / compressed).unlink(missing_ok=True)


def tree_cpu_seconds(root):
    """Processor time of root's descendants, with what each counted of the children it ended."""
    parents, ticks = {}, {}
    for entry in os.scandir("/proc"):
        if not entry.name.isdigit():
            continue
        try:
            stat = pathlib.Path(entry.path, "stat").read_text()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        parents[int(entry.name)] = int(fields[1])
        ticks[int(entry.name)] = sum(int(field) for field in fields[11:15])  # utime stime cutime cstime

    def descends(pid):
        while pid in parents and pid > 1:
            pid = parents[pid]
            if pid == root:
                return True
        return False

    return sum(count for pid, count in ticks.items() if descends(pid)) / os.sysconf("SC_CLK_TCK")


def browser_root(engine):
    """The process the browser hangs from: the bridge's node, or WebKitWebDriver."""
    return engine.driver.service.process.pid if engine.name == "webkit" else engine.process.pid


def play(engine_name, node_modules, url, seconds, warm_turns=WARM_TURNS):
    """One cold load of the page, then `seconds` of play: the probe's record and the processor time."""
    engine = engines.start(engine_name, node_modules)
    try:
        page = engine.open_page()
        page.navigate(url)
        # Three turns over: the stretch starts warm, after what a first visit
        # does once (the page keeps its files for offline play after the first turn).
        page.wait_for(f"globalThis.benchRecord?.boxes[{warm_turns - 1}]?.closedAt != null", seconds=60)
        root = browser_root(engine)
        cpu_before, boxes_before = tree_cpu_seconds(root), page.evaluate("benchRecord.boxes.length")
        time.sleep(seconds)
        cpu_after, boxes_after = tree_cpu_seconds(root), page.evaluate("benchRecord.boxes.length")
        record = page.evaluate("benchRecord")
    finally:
        engine.close()
    turns = boxes_after - boxes_before
    return figures(record, (cpu_after - cpu_before) * 1000 / turns if turns else None)


def figures(record, cpu_per_turn_ms):
    """The figures of one load, in milliseconds, from the probe's record."""
    steps, boxes = record["steps"], [box for box in record["boxes"] if box["closedAt"] is not None]
    first_tick = next(at for at, value in steps if value == 1)
    # A tick interval is between two steps of one turn; the box and its close lie between turns.
    intervals = [later[0] - earlier[0] for earlier, later in zip(steps, steps[1:])
                 if earlier[1] >= 1 and later[1] == earlier[1] + 1]
    gaps = [next(at for at, _ in steps if at > box["closedAt"]) - box["closedAt"]
            for box in boxes if any(at > box["closedAt"] for at, _ in steps)]
    # Each later turn: the box closed before it, and its own.
    turns = [(before, box) for before, box in zip(record["boxes"], record["boxes"][1:])
             if before["closedAt"] is not None]

    def filling_tick(box):
        return max(at for at, value in steps if value == 50 and at <= box["openedAt"])

    later_turns = [box["openedAt"] - before["closedAt"] for before, box in turns]
    reveals = [box["openedAt"] - filling_tick(box) for box in record["boxes"]]
    filling_ticks = [filling_tick(box) - before["closedAt"] for before, box in turns]
    return {
        "later turns' ticks": filling_ticks,
        "reveal": reveals,
        "first tick": first_tick,
        "CPU per turn": cpu_per_turn_ms,
        "first turn": record["boxes"][0]["openedAt"] - first_tick,
        "later turns": later_turns,
        "longest tick interval": max(intervals),
        "close to tick": gaps,
    }


def told(values):
    """A figure's median and range, in milliseconds."""
    return f"{statistics.median(values):7.1f} ms ({min(values):.1f} to {max(values):.1f})"


def bound_kept(figure, values):
    """Whether the values keep an absolute bound, judged by the worst of them
    (a turn, a tick interval, a gap), with the words for the worst and for the bound."""
    how, bound = TARGETS[figure]
    if how == "off the rhythm":
        off = max(abs(value - RHYTHM_MS) for value in values) / RHYTHM_MS
        return off <= bound, f"at most {off:.1%} off {RHYTHM_MS} ms", f"at most {bound:.0%}"
    if how == "under":
        return max(values) < bound, f"the longest {max(values):.1f} ms", f"under {bound} ms"
    return max(values) <= bound, f"the longest {max(values):.1f} ms", f"at most {bound} ms"


def ratio_of_medians(page_values, reference_values):
    """The page's median over the reference's. An engine's clock of whole
    milliseconds can give the reference a median of 0: then a tie is 1 and
    anything more is without bound."""
    page, reference = statistics.median(page_values), statistics.median(reference_values)
    if reference == 0:
        return 1.0 if page == 0 else math.inf
    return page / reference


def judged(figure, page_values, reference_values):
    """Whether the page keeps the figure's bound, the words for it, and
    whether the reference keeps it (a ratio, of the medians, is the page's alone)."""
    ratio = ratio_of_medians(page_values, reference_values)
    if TARGETS[figure] is None:
        return True, f"{ratio:.2f}x the reference", True
    how, bound = TARGETS[figure]
    if how == "ratio":
        return ratio <= bound, f"{ratio:.2f}x the reference (at most {bound}x)", True
    kept, worst, bound_words = bound_kept(figure, page_values)
    reference_kept, reference_worst, _ = bound_kept(figure, reference_values)
    return kept, (f"{worst} ({bound_words}); the reference: {reference_worst}"
                  f"{'' if reference_kept else ', over it too'}"), reference_kept


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site", type=pathlib.Path)
    parser.add_argument("node_modules")
    parser.add_argument("--quick", action="store_true",
                        help="one load of each, one turn and a short stretch: that it runs")
    parser.add_argument("--engines", default="chromium,firefox,webkit")
    parser.add_argument("--loads", type=int, default=9, help="cold loads of each page in each engine")
    parser.add_argument("--seconds", type=float, default=10, help="of play a load, after three turns")
    arguments = parser.parse_args()
    loads, seconds, warm_turns = (1, 2, 1) if arguments.quick else (arguments.loads, arguments.seconds, WARM_TURNS)

    folder = pathlib.Path(tempfile.mkdtemp(prefix="tavrolo-webbench-"))
    server = None
    try:
        assemble(arguments.site, folder)
        server = siteserver.NginxServed(str(folder))
        failed = []
        for engine_name in arguments.engines.split(","):
            loaded = {page: [] for page in PAGES}
            for _ in range(loads):
                for page in PAGES:  # in turn, so that a change in the machine falls on both
                    loaded[page].append(play(engine_name, arguments.node_modules,
                                             f"{server.address}{page}/index.html", seconds, warm_turns))
            print(f"--- {engine_name}: {loads} cold loads of each page, {warm_turns} turns and then {seconds:g} s of "
                  "play each")
            for figure in TARGETS:
                values = {page: [value for load in loaded[page] if load[figure] is not None
                                 for value in (load[figure] if isinstance(load[figure], list) else [load[figure]])]
                          for page in PAGES}
                if not values["tavrolo"] or not values["reference"]:
                    print(f"{figure:>22}: no reading (too short a stretch)")
                    continue
                kept, words, reference_kept = judged(figure, values["tavrolo"], values["reference"])
                if not kept:
                    failed.append(f"{engine_name}: {figure}{'' if reference_kept else ' (and the reference)'}")
                print(f"{figure:>22}: page {told(values['tavrolo'])}, reference {told(values['reference'])}: "
                      f"{words}{'' if kept else '  << over'}")
        print("every bound kept" if not failed else "over its bound: " + "; ".join(failed))
    finally:
        if server:
            server.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
