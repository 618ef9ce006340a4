#!/usr/bin/python3
"""The game in the browser, played in one engine (Chromium, Firefox or
WebKit: engines.py) from a local server on 127.0.0.1: Form1's layout, whole
turns through the real clock, the hostile files of the desktop's tables, what
a screen reader reads, a phone's screen, the page with no network, a new
version reaching a returning player, and the page's Content-Security-Policy.

Each test serves the tests' build of the site (web/assemblesite.py with
testhooks.js before the page's own script, and the tests' core, which the web
build puts beside STAGED_SITE in test-core/), but for the one that checks
what the served page makes of a test switch in its address.

    tst_web.py ENGINE STAGED_SITE HOSTILE_FILES_DIR AXE_JS NODE_MODULES WebTest
    tst_web.py - STAGED_SITE - - - SiteTest
    tst_web.py ENGINE ... --screenshot PNG [--phone]
    tst_web.py chromium STAGED_SITE - - NODE_MODULES LighthouseTest
    tst_web.py ENGINE ... --benchmark
    tst_web.py chromium STAGED_SITE - - NODE_MODULES --lighthouse
"""

import gzip
import os
import pathlib
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

import engines
from engines import CannotDo
import lighthouse
import pngpixels
import siteserver
from siteserver import NginxServed

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "web"))
sys.path.insert(0, str(HERE.parent.parent / "testsupport" / "game"))
import assemblesite  # noqa: E402  (the site's own assembler, from web/)
import rulesofthegame  # noqa: E402  (the rules as a player knows them)

ENGINE, STAGED, HOSTILE, AXE, NODE_MODULES = (sys.argv[1:6] + [None] * 5)[:5]
FIXED = ["index.html", "manifest.webmanifest"]

HANDS = {"fist": (0.1, "Option1", "Pugno"), "scissors": (0.5, "Option2", "Forbici"), "paper": (0.9, "Option3", "Carta")}
# The player's hand, the computer's, and the outcome: the rules of the game.
OUTCOMES = [(player, computer, rulesofthegame.outcome_message(computer, player))
            for player in ("fist", "scissors", "paper") for computer in ("fist", "scissors", "paper")]
BOX_OPEN = "document.getElementById('outcome').open"
PATIENT_DEADLINE = 10000  # milliseconds
# A reveal that meets a hostile file ends by then at the latest: the reader's
# start and its deadline (the game's half second each), and what a busy
# machine needs to end the reader (testsupport/game/busymachine.h).
REVEAL_ENDS_WITHIN = 500 + 500 + 10000  # milliseconds
# A service worker's install or update fetches every file of the site, in
# processes of the browser's own that a busy machine (one core, the suite's
# other tests, stress-ng) serves last: more than the ten seconds a page's own
# work is given there.
SERVICE_WORKER_SECONDS = 180
# The long game's plan, as testsupport/game/longgame.h gives it on the desktop.
LONG_GAME_FIRST_MEASURE = 100
LONG_GAME_STRETCH = 16
SHOWN_HAND = "document.getElementById('Image1').getAttribute('aria-label')"


def pictures_in(staged):
    return sorted(path.name for path in pathlib.Path(staged).glob("*.bmp"))


def assemble(folder, hooks=True, changed=None):
    """The site from the staged files into `folder`, the tests' hooks in it or
    not, with text added to the end of the files `changed` names."""
    staged = pathlib.Path(STAGED)
    if changed:
        copy = pathlib.Path(tempfile.mkdtemp(prefix="tavrolo-staged-"))
        shutil.copytree(staged, copy, dirs_exist_ok=True)
        for name, addition in changed.items():
            with open(copy / name, "a", encoding="utf-8") as file:
                file.write(addition)
        staged = copy
    site = assemblesite.assemble(staged, FIXED, pictures_in(STAGED), HERE / "testhooks.js" if hooks else None,
                                 pathlib.Path(STAGED).with_name("test-core") if hooks else None)
    for old in pathlib.Path(folder).iterdir():
        old.unlink()
    assemblesite.write(site, pathlib.Path(folder))
    if changed:
        shutil.rmtree(staged)


def write_bitmap_of_one_colour(path, width, height, colour):
    """A 24-bit bitmap file of `width` x `height` pixels, all of `colour` (red, green, blue)."""
    row = bytes(reversed(colour)) * width
    row += bytes(-len(row) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    pathlib.Path(path).write_bytes(header + info + pixels)


def cache_name_in(folder):
    return re.search(r'const cacheName = "([^"]+)"', (pathlib.Path(folder) / "sw.js").read_text()).group(1)


class WebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.engine = engines.start(ENGINE, NODE_MODULES)
        print(f"{ENGINE}: {cls.engine.version}", file=sys.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.engine.close()

    def setUp(self):
        self.pages = []

    def tearDown(self):
        # The policy holds on every page a test opened: nothing was refused, no inline script.
        for page in self.pages:
            try:
                violations = page.evaluate("globalThis.tavroloViolations ?? []")
                inline = page.evaluate("document.querySelectorAll('script:not([src])').length")
            except Exception:  # a page the test closed, or one with no network
                violations, inline = [], 0
            try:
                violations += [line for line in page.console() if "Content-Security-Policy" in line
                               or "Content Security Policy" in line]
            except (CannotDo, RuntimeError):
                pass
            page.close()
            self.assertEqual(violations, [], "the Content-Security-Policy was broken")
            self.assertEqual(inline, 0, "no inline script")

    def site(self, hooks=True, replacements=None, changed=None):
        """A folder with the site, files put in place of the pictures (None: left out), text added to the
        end of the files `changed` names."""
        folder = tempfile.mkdtemp(prefix="tavrolo-site-")
        self.addCleanup(shutil.rmtree, folder, True)
        assemble(folder, hooks, changed)
        for name, source in (replacements or {}).items():
            os.remove(os.path.join(folder, name))
            if source is not None:
                shutil.copyfile(source, os.path.join(folder, name))
        return folder

    def serve(self, folder=None, validators=None, under=None):
        """The site served by nginx with the shipped configuration (under a path, if given), or, where a
        test asks for the validators a server sends, by Python's server."""
        served = siteserver.serve(folder or self.site(), validators, under)
        self.addCleanup(served.stop)
        return served

    def open(self, **viewport):
        page = self.engine.open_page(**viewport)
        self.pages.append(page)
        return page

    def load(self, address, query="", page=None, games_deadline=False):
        """The page at `address`, with the switches of `query`; the reader of
        pictures has the game's deadline only for a test about it, else one
        that a busy machine meets."""
        page = page or self.open()
        if not games_deadline:
            query += ("&" if query else "?") + f"deadline={PATIENT_DEADLINE}"
        page.navigate(address + query)
        page.wait_for("globalThis.tavroloTest !== undefined && document.getElementById('pb1') !== null", seconds=30)
        return page

    @staticmethod
    def wait_until_kept_for_offline(page):
        """Once the first turn is over, the service worker keeps the site: until it is active."""
        try:
            page.wait_for("navigator.serviceWorker.getRegistration()"
                          ".then((kept) => kept?.active?.state === 'activated')", seconds=SERVICE_WORKER_SECONDS,
                          step=0.1)
        except TimeoutError as error:
            state = page.evaluate("""navigator.serviceWorker.getRegistration().then((kept) => JSON.stringify(kept &&
                [kept.installing?.state, kept.waiting?.state, kept.active?.state]))""")
            raise AssertionError(f"the site was not kept for offline: {state}; "
                                 f"{page.evaluate('tavroloTest.warnings')}") from error

    def test_layout_is_form1s_at_each_zoom(self):
        address = self.serve().address
        for ratio in (1, 2):
            with self.subTest(zoom=f"{ratio * 100} %"):
                try:
                    page = self.open(width=800, height=600, scale=ratio)
                except CannotDo as reason:
                    self.skipTest(str(reason))
                self.load(address, page=page)
                places = page.evaluate("""(() => {
                    const form = document.getElementById("Form1").getBoundingClientRect();
                    const places = {client: [form.width, form.height]};
                    for (const id of ["pb1", "Option1", "Option2", "Option3", "Image1"]) {
                        const box = document.getElementById(id).getBoundingClientRect();
                        places[id] = [box.left - form.left, box.top - form.top, box.width, box.height];
                    }
                    return places;
                })()""")
                # Each where the game's layout put it (which its own test checks), in CSS pixels at any zoom.
                laid_out = page.evaluate("tavroloTest.layout")
                self.assertEqual(places.pop("client"), laid_out.pop("client"))
                self.assertEqual(places, {name: place for name, place in laid_out.items() if name in places})
                self.assertEqual(page.evaluate("devicePixelRatio"), ratio)
                # The picture box holds a pixel for each of the screen's inside its border, so a reveal is sharp.
                self.assertEqual(page.evaluate("[Image1.width, Image1.height]"),
                                 page.evaluate("""[Math.round(Image1.clientWidth * devicePixelRatio),
                                     Math.round(Image1.clientHeight * devicePixelRatio)]"""))
                # Made in Form1's order; Tab and the arrows meet Option1 first.
                self.assertEqual(page.evaluate("[...document.querySelectorAll('#Form1 [id]')].map((e) => e.id)"),
                                 ["pb1", "Option1", "Option2", "Option3", "Image1", "Label1"])
                self.assertTrue(page.evaluate("document.getElementById('Label1').hidden"))
                self.assertEqual(page.evaluate("document.title"), "Form1")
                # The empty picture box shows its fixed single border.
                self.assertEqual(page.evaluate("""(() => { const style = getComputedStyle(Image1);
                    return [style.borderTopStyle, style.borderTopWidth, style.visibility, style.display]; })()"""),
                                 ["solid", "1px", "visible", "block"])

    def test_turns_follow_the_rules_through_the_real_clock(self):
        address = self.serve().address
        draws = ",".join(str(HANDS[computer][0]) for _, computer, _ in OUTCOMES)
        page = self.load(address, f"?draws={draws}")
        page.evaluate(f"document.querySelector('#{HANDS[OUTCOMES[0][0]][1]} input').click()")
        for turn, (player, computer, outcome) in enumerate(OUTCOMES):
            with self.subTest(player=player, computer=computer):
                page.wait_for(f"tavroloTest.boxes.length === {turn + 1} && {BOX_OPEN}")
                box = page.evaluate("tavroloTest.boxes.at(-1)")
                self.assertEqual((box["title"], box["text"]), ("Tavrolo", outcome))
                self.assertTrue(page.evaluate("document.getElementById('outcome').matches(':modal')"))
                self.assertEqual(page.evaluate(SHOWN_HAND), HANDS[computer][2])
                # The page behind the box takes no click (on a button the box does not cover).
                other = "Option3" if player != "paper" else "Option1"
                page.click(f"#{other}")
                self.assertFalse(page.evaluate(f"document.querySelector('#{other} input').checked"))
                # Enter closes the box; the next turn starts.
                page.wait_for("document.activeElement.id === 'outcome-ok'")
                page.press("Enter")
                page.wait_for(f"!{BOX_OPEN}")
                if turn + 1 < len(OUTCOMES):
                    page.evaluate(f"document.querySelector('#{HANDS[OUTCOMES[turn + 1][0]][1]} input').click()")
        boxes = page.evaluate("tavroloTest.boxes.map((box) => box.tick)")
        self.assertEqual([later - earlier for earlier, later in zip([0] + boxes, boxes)], [50] + [49] * 8)
        # The clock wakes at its deadlines, not just before them: a wake-up
        # before one is no tick, and the next comes later than it should.
        # (Firefox may fire a timer a little early now and then.)
        woke_early, ticks = page.evaluate("[tavroloTest.wokeBeforeATick, tavroloTest.ticks]")
        self.assertLessEqual(woke_early, ticks // 5, f"{woke_early} of the clock's wake-ups came before a tick")

    def test_the_box_is_announced_once_and_escape_closes_it(self):
        page = self.load(self.serve().address, "?draws=0.5")
        page.wait_for(BOX_OPEN)
        # One announcement: the box's name and description, set before it opens; no live region repeats them.
        self.assertEqual(page.evaluate("document.querySelectorAll('[aria-live]').length"), 0)
        self.assertEqual(page.evaluate("""document.getElementById('outcome').getAttribute('aria-describedby')
            .split(' ').map((id) => document.getElementById(id).textContent).join(' ')"""),
                         "Il computer ha scelto Forbici. " + rulesofthegame.outcome_message("scissors", "fist"))
        try:
            tree = page.accessibility()
            dialogs = [(node["name"], node["description"]) for node in tree if node["role"] == "dialog"]
            self.assertEqual(dialogs, [("Tavrolo", "Il computer ha scelto Forbici. "
                                        + rulesofthegame.outcome_message("scissors", "fist"))])
            self.assertNotIn("radio", [node["role"] for node in tree], "the page behind the box is out of the tree")
        except CannotDo as reason:
            if ENGINE == "webkit":
                self.assertEqual(page.computed("#outcome"), ("dialog", "Tavrolo"))
            else:
                print(f"{ENGINE}: the box's name and description read from the page only: {reason}",
                      file=sys.stderr)
        self.assertEqual(page.evaluate(SHOWN_HAND), "Forbici")
        # Under the bar, over the row of choice buttons, with the computer's hand in sight above it, and
        # centred on Form1.
        place = page.evaluate("""(() => {
            const box = document.getElementById("outcome").getBoundingClientRect();
            const bar = document.getElementById("pb1").getBoundingClientRect();
            const form = document.getElementById("Form1").getBoundingClientRect();
            return {top: box.top, barBottom: bar.bottom, buttonsTop: document.getElementById("Option1")
                    .getBoundingClientRect().top, centre: box.left + box.width / 2,
                formCentre: form.left + form.width / 2}; })()""")
        self.assertTrue(place["barBottom"] < place["top"] <= place["buttonsTop"], place)
        self.assertAlmostEqual(place["centre"], place["formCentre"], delta=1, msg=place)
        page.press("Escape")
        page.wait_for(f"!{BOX_OPEN}")
        self.assertIsNone(page.evaluate(SHOWN_HAND), "nameless between turns")

    def test_a_reveal_after_a_zoom_is_read_for_the_new_pixels(self):
        """The page at scale 1, then 2 while it plays: the box's pixels double, and the next reveal is read
        for them, so that it draws sharp."""
        try:
            page = self.open(width=800, height=600, scale=1)
        except CannotDo as reason:
            self.skipTest(str(reason))
        self.load(self.serve().address, "?autoclose&draws=0.1,0.1,0.1", page=page)
        read_for = "[Image1.width, Image1.height, tavroloLastRequest.width, tavroloLastRequest.height]"
        inside = "[Math.round(Image1.clientWidth * devicePixelRatio), Math.round(Image1.clientHeight * devicePixelRatio)]"
        page.wait_for("tavroloTest.boxes.length >= 1", seconds=30)
        before = page.evaluate(read_for)
        width, height = page.evaluate(inside)
        self.assertEqual(before, [width, height, width, height], "the box's pixels, and the reveal read for them")
        try:
            page.rescale(800, 600, 2)
        except CannotDo as reason:
            self.skipTest(str(reason))
        # A reveal under way as the scale changed may be read for the old pixels: the one after it is not.
        boxes = page.evaluate("tavroloTest.boxes.length")
        page.wait_for(f"tavroloTest.boxes.length >= {boxes + 2}", seconds=30)
        self.assertEqual(page.evaluate("devicePixelRatio"), 2)
        self.assertEqual(page.evaluate(read_for), [2 * pixels for pixels in before])
        self.assertEqual(page.evaluate(read_for)[:2], page.evaluate(inside))
        if os.environ.get("TAVROLO_WEB_SCREENSHOT"):
            page.screenshot(os.environ["TAVROLO_WEB_SCREENSHOT"])

    def test_a_picture_fills_the_box_whatever_its_size(self):
        """The reveal's picture is stretched to the box's inside, all of it: a
        picture of one colour leaves none of the box's own showing."""
        colour = (200, 40, 90)
        for width, height in ((4, 3), (131, 117), (400, 100)):
            with self.subTest(size=f"{width} x {height}"):
                folder = self.site()
                write_bitmap_of_one_colour(os.path.join(folder, "pugno.bmp"), width, height, colour)
                page = self.load(self.serve(folder).address, "?draws=0.1")
                page.wait_for(BOX_OPEN, seconds=30)
                others, pixels = page.evaluate(f"""(() => {{
                    const canvas = document.getElementById("Image1");
                    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
                    const wanted = {list(colour)};
                    let others = 0;
                    for (let at = 0; at < data.length; at += 4)
                        others += wanted.some((value, channel) => Math.abs(data[at + channel] - value) > 2) ? 1 : 0;
                    return [others, data.length / 4]; }})()""")
                self.assertEqual(page.evaluate("tavroloTest.warnings"), [])
                self.assertGreater(pixels, 0)
                self.assertEqual(others, 0, f"{others} of the box's {pixels} pixels are not the picture's colour")

    def test_the_pressed_choice_shows_its_hand_shaded(self):
        """Pressed, a choice button shows its hand darker than released, in the
        middle of its face where the frame does not reach: each pixel no
        lighter, and each that is not black already darker."""
        page = self.load(self.serve().address, "?driven")  # no clock: no box comes over the buttons
        shots = tempfile.mkdtemp(prefix="tavrolo-shots-")
        self.addCleanup(shutil.rmtree, shots, True)

        def shown(name):
            path = os.path.join(shots, f"{name}.png")
            wait_until_painted(page)
            page.screenshot(path)
            return pngpixels.read(path)

        released = shown("released")
        page.click("#Option2")
        page.wait_for("document.querySelector('#Option2 input').checked")
        pressed = shown("pressed")
        left, top, width, height, ratio = page.evaluate("""(() => {
            const face = document.getElementById("Option2").getBoundingClientRect();
            return [face.left, face.top, face.width, face.height, devicePixelRatio]; })()""")
        lighter = lit = darker = 0
        for y in range(round((top + height / 4) * ratio), round((top + height * 3 / 4) * ratio)):
            for x in range(round((left + width / 4) * ratio), round((left + width * 3 / 4) * ratio)):
                was, now = released.at(x, y), pressed.at(x, y)
                lighter += any(channel > before for channel, before in zip(now, was))
                if sum(was) > 3 * 16:
                    lit += 1
                    darker += sum(now) < sum(was)
        self.assertEqual(lighter, 0, "pixels lighter pressed than released")
        self.assertGreater(lit, 0)
        self.assertEqual(darker, lit, f"{lit - darker} of {lit} lit pixels not darker pressed")

    def test_hostile_files_give_the_games_own_hand(self):
        the_picture = "the picture"
        # The file put in place of pugno.bmp (from writebadrevealfiles, None: no file), and the sound outcomes.
        rows = [
            ("a missing file", None, ["there is no such file"]),
            ("random bytes", "random.bmp", ["not a picture the game can read"]),
            ("an empty file", "empty.bmp", ["not a picture the game can read"]),
            ("a bitmap cut after its header", "cut-after-header.bmp", ["not a picture the game can read", the_picture]),
            ("a bitmap claiming 60000 x 60000", "60000-square.bmp", ["more memory"]),
            # Compressed as it is sent, it comes with no length: it is read to the bound, or to the deadline.
            ("a file over 8 MiB", "over-8-mib.bmp", ["larger than 8 MiB", "took longer"]),
            ("a JPEG with 100,000 scans", "many-scans.jpg", ["took longer", the_picture, "not a picture"]),
            ("a PNG with compressed text", "compressed-text.png", ["took longer", "more memory", the_picture]),
            ("an RLE8 bitmap claiming 3000 x 3000", "rle8-3000.bmp", ["more memory"]),
            ("a GIF of 300 frames at 2048 x 2048", "300-frames.gif", ["took longer", "more memory", the_picture]),
            ("a 16-bit PNG at 2048 x 2048", "16-bit.png", [the_picture, "took longer"]),
            ("a TIFF", "red.tiff", ["not a picture the game can read"]),
            ("a WebP-like RIFF", "riff.webp", ["not a picture the game can read"]),
        ]
        for name, file, outcomes in rows:
            with self.subTest(file=name):
                source = None if file is None else os.path.join(HOSTILE, file)
                page = self.load(self.serve(self.site(replacements={"pugno.bmp": source})).address, "?draws=0.1",
                                 games_deadline=True)
                page.wait_for(BOX_OPEN, seconds=10)
                test = page.evaluate("tavroloTest")
                box = test["boxes"][0]
                self.assertEqual(box["tick"], 50, "the box at the bar's full tick")
                # The reader's start and its deadline, with room for a busy machine: the game never freezes.
                self.assertLess(box["at"] - box["fillingTickAt"], REVEAL_ENDS_WITHIN, "the reveal within the deadlines")
                self.assertEqual(page.evaluate(SHOWN_HAND), "Pugno")
                warnings = test["warnings"]
                if warnings:
                    self.assertEqual(len(warnings), 1, warnings)
                    self.assertTrue(warnings[0].startswith('Tavrolo: cannot show "pugno.bmp" from the folder "http'),
                                    warnings[0])
                    # A file the reader must read may meet its deadline first on a busy machine.
                    sound = outcomes + (["took longer"] if file is not None else [])
                    self.assertTrue(any(reason in warnings[0] for reason in sound if reason != the_picture),
                                    f"{warnings[0]} is none of {sound}")
                    try:
                        self.assertIn(warnings[0], page.console(), "the warning on the console")
                    except CannotDo:
                        pass
                else:
                    self.assertIn(the_picture, outcomes, "a picture shown where it must be refused")

    def test_a_reader_that_cannot_start_says_nothing_of_the_file(self):
        """A reader that breaks as it starts is not the file's fault: the player is told so, nothing is kept,
        and the next reveal reads the file again."""
        broken = self.site(changed={"reveal-worker.js": "\nthrow new Error('a reader that cannot start');\n"})
        page = self.load(self.serve(broken).address, "?autoclose&draws=0.1,0.1")
        page.wait_for("tavroloTest.boxes.length >= 2 && tavroloTest.boxes[1].closedAt", seconds=30)
        # Said once, as every failure of a file is.
        self.assertEqual([warning for warning in page.evaluate("tavroloTest.warnings") if "pugno.bmp" in warning],
                         ['Tavrolo: cannot show "pugno.bmp" from the folder "' + page.evaluate("location.origin")
                          + '/": the picture helper "reveal-worker.js" could not be started; showing the game\'s own'
                          " picture of the hand instead."])
        self.assertGreaterEqual(page.evaluate("tavroloTest.reads"), 2, "the second reveal took a kept failure")

    def test_a_long_game_loses_nothing(self):
        """Pictures that change every few turns (the samples, changed ones,
        hostile files and none), the game ticked as fast as it goes and each
        box closed at once. What the page holds at the last turn is what it
        held at the hundredth, but for the kept pictures."""
        turns = int(os.environ.get("TAVROLO_LONG_GAME_TURNS", "0"))
        turns = turns if turns > LONG_GAME_FIRST_MEASURE else 1000
        folder = self.site()
        samples = {name: pathlib.Path(folder, name).read_bytes() for name in pictures_in(folder)}
        hostile = ["random.bmp", "cut-after-header.bmp", "60000-square.bmp", "rle8-3000.bmp"]  # as longgame.h

        def put_pictures(turn):
            kind = turn // LONG_GAME_STRETCH % 4
            for name, sample in samples.items():
                path = pathlib.Path(folder, name)
                path.unlink(missing_ok=True)
                if kind == 0:
                    path.write_bytes(sample)
                elif kind == 1:
                    path.write_bytes(sample[:-1] + bytes([turn % 256]))
                elif kind == 2:
                    shutil.copyfile(os.path.join(HOSTILE, hostile[turn // LONG_GAME_STRETCH // 4 % 4]), path)
                else:
                    continue
                # A second of its own, so that the server's validators change with the file.
                os.utime(path, (1_700_000_000 + turn, 1_700_000_000 + turn))

        page = self.load(self.serve(folder).address, "?driven&autoclose&draws=0.1,0.5,0.9,0.5,0.1")
        page.wait_for("tavroloTest.tick !== undefined")
        measured, ticks_at_boxes = {}, []
        first = 0
        while first < turns:
            if first % LONG_GAME_STRETCH == 0:
                put_pictures(first)
            # To the stretch's end, or to a turn that is measured.
            last = min(first - first % LONG_GAME_STRETCH + LONG_GAME_STRETCH, turns,
                       *[at for at in (LONG_GAME_FIRST_MEASURE, turns // 2) if at > first])
            stretch = page.evaluate(f"""(async (turns) => {{
                const test = tavroloTest;
                for (let ticks = 0; test.boxes.length < turns && ticks < 50 * (turns + 1); ++ticks)
                    await test.tick();
                const boxes = test.boxes.map((box) => box.tick);
                const shown = document.getElementById("Image1").getAttribute("aria-label");
                // The records of the tests' own hooks, which would grow with the turns.
                test.boxes.length = test.tickTimes.length = test.picks.length = 0;
                return {{boxes, shown, alive: {{...tavroloAlive}}}};
            }})({last - first})""")
            ticks_at_boxes += stretch["boxes"]
            self.assertIsNone(stretch["shown"], "no picture shown between turns")
            if last in (LONG_GAME_FIRST_MEASURE, turns // 2, turns):
                measured[last] = stretch["alive"]
                try:
                    measured[last]["heap"] = page.heap()
                except CannotDo:
                    pass
            first = last
        self.assertEqual(len(ticks_at_boxes), turns)
        self.assertEqual({later - earlier for earlier, later in zip(ticks_at_boxes, ticks_at_boxes[1:])}, {49},
                         "each turn 49 ticks")
        print(f"{ENGINE}: long game: " + "; ".join(f"at turn {turn}, {alive}" for turn, alive in measured.items()),
              file=sys.stderr)
        early, late = measured[LONG_GAME_FIRST_MEASURE], measured[turns]

        self.assertLessEqual(late["workers"], max(early["workers"], 1), "no reader left behind")
        self.assertEqual(late["objectURLs"], early["objectURLs"], "no object URL left")
        self.assertLessEqual(late["pictures"], 3, "no picture kept but the three files'")
        if "heap" in late:
            # The pictures are the engine's, not the heap's, which holds the
            # game's script: the engine compiles it anew as it warms, some
            # 190 KB from turn 100 to turn 1,000 and 7 KB from 3,000 to 6,000
            # (Chromium 156). Counted from half way, it is flat.
            box = page.evaluate("[Image1.clientWidth * devicePixelRatio, Image1.clientHeight * devicePixelRatio]")
            self.assertLessEqual(late["heap"] - measured[turns // 2]["heap"], 3 * box[0] * box[1] * 4,
                                 "the heap stays flat")
        warnings = page.evaluate("tavroloTest.warnings")
        self.assertEqual(len(warnings), len(set(warnings)), "each warning once for its file and reason")
        self.assertTrue(3 <= len(warnings) <= 3 * 5, warnings)
        for line in warnings:
            self.assertTrue(line.startswith("Tavrolo: cannot show ") and ' from the folder "http' in line, line)

    def test_a_screen_reader_reads_form1(self):
        page = self.load(self.serve().address)
        try:
            tree = page.accessibility()
            by_role = {}
            for node in tree:
                by_role.setdefault(node["role"], []).append(node)
            self.assertEqual([node["name"] for node in by_role["RootWebArea"]], ["Form1"])
            self.assertEqual([node["name"] for node in by_role["heading"]], ["Tavrolo"])
            self.assertEqual([node["name"] for node in by_role["radiogroup"]], ["La tua mano"])
            self.assertEqual([node["name"] for node in by_role["radio"]], ["Pugno", "Forbici", "Carta"])
            self.assertEqual([node["name"] for node in by_role["radio"] if node["checked"] == "true"], ["Pugno"])
            self.assertEqual([(node["name"], node["valuemin"], node["valuemax"]) for node in by_role["progressbar"]],
                             [("Avanzamento del turno", 0, 50)])
        except CannotDo as reason:
            if ENGINE == "webkit":
                self.assertEqual([page.computed(f"#Option{number} input") for number in (1, 2, 3)],
                                 [("radio", "Pugno"), ("radio", "Forbici"), ("radio", "Carta")])
                self.assertEqual(page.computed(".choices"), ("radiogroup", "La tua mano"))
                self.assertEqual(page.computed("#pb1"), ("progressbar", "Avanzamento del turno"))
            else:
                print(f"{ENGINE}: the roles and names read from the page only: {reason}", file=sys.stderr)
            self.assertEqual(page.evaluate("""[...document.querySelectorAll('.choices input')]
                .map((radio) => [radio.type, radio.getAttribute('aria-label'), radio.checked])"""),
                             [["radio", "Pugno", True], ["radio", "Forbici", False], ["radio", "Carta", False]])
            self.assertEqual(page.evaluate("""['role', 'aria-label', 'aria-valuemin', 'aria-valuemax']
                .map((name) => document.getElementById('pb1').getAttribute(name))"""),
                             ["progressbar", "Avanzamento del turno", "0", "50"])
        self.assertEqual(page.evaluate("document.documentElement.lang"), "it")
        # The arrow keys move the choice.
        page.evaluate("document.querySelector('#Option1 input').focus()")
        page.press("ArrowRight")
        page.wait_for("document.querySelector('#Option2 input').checked", seconds=5)
        # axe-core, from the npm registry, finds nothing.
        page.run_script(pathlib.Path(AXE).read_text(encoding="utf-8"))
        violations = page.evaluate("axe.run(document).then((r) => r.violations.map((v) => v.id + ': ' + v.help))")
        self.assertEqual(violations, [])

    def test_form1_fits_a_phones_screen_whole(self):
        try:
            page = self.open(width=360, height=640, scale=3, mobile=True)
        except CannotDo as reason:
            if ENGINE != "webkit":
                self.skipTest(str(reason))
            page = self.open(width=360, height=640)  # WebKit's narrowest window
        self.load(self.serve().address, page=page)
        # Form1 is fitted to the screen as the page is first laid out.
        page.wait_for("document.documentElement.style.getPropertyValue('--fit') !== ''", seconds=30)
        fitted = page.evaluate("""(() => {
            const form = document.getElementById("Form1").getBoundingClientRect();
            const screen = document.documentElement;
            return {right: form.right, width: form.width, height: form.height, screen: screen.clientWidth,
                    scrolls: screen.scrollWidth > screen.clientWidth};
        })()""")
        self.assertLessEqual(fitted["right"], fitted["screen"] + 0.5, fitted)
        self.assertFalse(fitted["scrolls"], "no sideways panning")
        self.assertAlmostEqual(fitted["width"] / fitted["height"], 413 / 330, places=2)
        self.assertAlmostEqual(fitted["width"], min(413, fitted["screen"]), delta=1)
        # A tap on a hand chooses it.
        page.tap("#Option3")
        page.wait_for("document.querySelector('#Option3 input').checked", seconds=5)

    def test_a_second_visit_plays_with_no_network(self):
        served = self.serve()
        page = self.load(served.address, "?autoclose")
        # The files are kept once the first turn is over.
        page.wait_for("tavroloTest.boxes.length >= 1 && tavroloTest.boxes[0].closedAt")
        self.wait_until_kept_for_offline(page)
        served.stop()
        self.load(served.address, "?draws=0.5", page=page)
        page.wait_for("tavroloTest.boxes.length === 1", seconds=10)
        self.assertEqual(page.evaluate("tavroloTest.boxes[0].text"), rulesofthegame.outcome_message("scissors", "fist"))
        self.assertEqual(page.evaluate("tavroloTest.warnings"), [], "the pictures came from the page's cache")

    def test_under_a_path_the_folder_gives_the_page_which_plays_offline(self):
        """A host that serves the site under a path of its own: the folder's address, with its closing
        slash or without, gives the page, which plays, is kept for offline, and plays again with no network."""
        served = self.serve(under="games/tavrolo")
        for address in (served.address, served.address.rstrip("/")):
            with urllib.request.urlopen(address, timeout=30) as answer:
                self.assertEqual((answer.status, answer.url), (200, served.address), address)
                self.assertIn(b'<main id="Form1">', answer.read())
        page = self.load(served.address, "?autoclose")
        page.wait_for("tavroloTest.boxes.length >= 1 && tavroloTest.boxes[0].closedAt", seconds=30)
        self.wait_until_kept_for_offline(page)
        served.stop()
        self.load(served.address, "?draws=0.5", page=page)
        page.wait_for("tavroloTest.boxes.length === 1", seconds=10)
        self.assertEqual(page.evaluate("tavroloTest.warnings"), [], "the pictures came from the page's cache")

    def test_a_missing_picture_leaves_the_rest_kept_for_offline(self):
        served = self.serve(self.site(replacements={"carta.bmp": None}))
        page = self.load(served.address, "?autoclose&draws=0.1")
        page.wait_for("tavroloTest.boxes.length >= 1 && tavroloTest.boxes[0].closedAt")
        self.wait_until_kept_for_offline(page)
        kept = page.evaluate("""caches.keys().then((names) => caches.open(names[0])).then((cache) => cache.keys())
            .then((requests) => requests.map((request) => new URL(request.url).pathname.slice(1)))""")
        self.assertIn("pugno.bmp", kept)
        self.assertIn("index.html", kept)
        self.assertNotIn("carta.bmp", kept)
        served.stop()
        self.load(served.address, "?draws=0.1", page=page)
        page.wait_for("tavroloTest.boxes.length === 1", seconds=10)
        self.assertEqual(page.evaluate("tavroloTest.warnings"), [])

    def test_a_new_version_reaches_a_returning_player(self):
        folder = self.site()
        served = self.serve(folder)
        first = self.load(served.address, "?autoclose")
        first.wait_for("tavroloTest.boxes.length >= 1 && tavroloTest.boxes[0].closedAt")
        self.wait_until_kept_for_offline(first)
        old_cache = cache_name_in(folder)
        self.assertEqual(first.evaluate("caches.keys()"), [old_cache])
        # The host puts up a new build, with one file changed.
        assemble(folder, changed={"form.js": "\nglobalThis.tavroloNewForm = true;\n"})
        new_cache = cache_name_in(folder)
        self.assertNotEqual(new_cache, old_cache)
        self.load(served.address, "?draws=0.5&autoclose", page=first)
        self.assertTrue(first.evaluate("globalThis.tavroloNewForm === true"), "the new file runs")
        first.wait_for("tavroloTest.boxes.length >= 1 && tavroloTest.boxes[0].closedAt", seconds=10)
        self.assertEqual(first.evaluate("tavroloTest.warnings"), [])
        # Its first turn over, the returning player's page asks for the new version, which waits for it to close.
        first.wait_for("navigator.serviceWorker.getRegistration().then((found) => Boolean(found.waiting))",
                       seconds=SERVICE_WORKER_SECONDS, step=0.1)
        first.close()
        self.pages.remove(first)
        # The new worker takes over once no page of the old version is open, and deletes the old cache.
        # A page that looks is a page of the site: each look leaves the site alone for longer.
        end = time.monotonic() + SERVICE_WORKER_SECONDS
        alone = 0.2
        while True:
            page = self.engine.open_page()
            page.navigate(served.address)
            caches = page.wait_for("globalThis.tavroloTest && caches.keys()")
            page.close()
            if caches == [new_cache] or time.monotonic() > end:
                break
            time.sleep(alone)
            alone *= 2
        self.assertEqual(caches, [new_cache])

    def test_a_kept_picture_is_asked_for_by_either_validator(self):
        hour = 3600
        # The validators the server gives, the picture's time from now, and whether it is kept: not
        # while its time is within the grain of file times of its reading, as on the desktop.
        rows = [
            ("an ETag alone", ("etag",), -hour, True),
            ("a Last-Modified alone", ("last-modified",), -hour, True),
            ("both, from nginx, an hour old", None, -hour, True),
            ("both, from nginx, for a picture stamped later than it is read", None, hour, False),
        ]
        for name, validators, written, kept in rows:
            with self.subTest(server=name):
                folder = self.site()
                stamp = time.time() + written
                os.utime(os.path.join(folder, "pugno.bmp"), (stamp, stamp))
                served = self.serve(folder, validators)
                page = self.load(served.address, "?autoclose&draws=0.1")
                page.wait_for("tavroloTest.boxes.length >= 3 && tavroloTest.boxes[2].closedAt", seconds=30)
                self.assertEqual(page.evaluate("tavroloTest.warnings"), [])
                # A kept picture is read once; the server is only asked whether it changed.
                self.assertEqual(page.evaluate("tavroloReaderAsked"), 1 if kept else 3)
                page.close()
                self.pages.remove(page)

    def test_the_served_page_takes_no_draws_from_its_address(self):
        page = self.open()
        page.navigate(self.serve(self.site(hooks=False)).address + "?draws=0.1&autoclose&test")
        shown = []
        for _ in range(8):
            page.wait_for(BOX_OPEN, seconds=10)
            shown.append(page.evaluate(SHOWN_HAND))
            page.click("#outcome-ok")
            page.wait_for(f"!{BOX_OPEN}")
        self.assertTrue(page.evaluate("globalThis.tavroloTest === undefined && globalThis.tavroloTestHooks === undefined"))
        self.assertNotEqual(shown, ["Pugno"] * 8, "the computer's hand followed ?draws=")


def served_site(test):
    """The site as served (no tests' script), in a folder of its own, and
    nginx serving it with the shipped configuration, both until `test` ends."""
    folder = tempfile.mkdtemp(prefix="tavrolo-site-")
    test.addCleanup(shutil.rmtree, folder, True)
    assemble(folder, hooks=False)
    served = NginxServed(folder)
    test.addCleanup(served.stop)
    return folder, served


class SiteTest(unittest.TestCase):
    """The site's files and the headers the shipped server setup sends,
    whatever engine plays them."""

    def test_the_server_setup_sends_the_pages_headers(self):
        folder, served = served_site(self)
        named = {pathlib.Path(name).stem.split(".")[0] + pathlib.Path(name).suffix: name for name in os.listdir(folder)}
        year = "public, max-age=31536000, immutable"
        # What is asked for, the type, the caching, and how it comes to a
        # browser that takes gzip, and to one that takes Brotli too.
        rows = [
            ("the page", "", "text/html", "no-cache", "gzip", "br"),
            ("the service worker", "sw.js", "text/javascript", "no-cache", "gzip", "br"),
            ("the manifest", "manifest.webmanifest", "application/manifest+json", "no-cache", "gzip", "br"),
            ("a reveal picture", "pugno.bmp", "image/bmp", "no-cache", "gzip", "gzip"),
            ("the core", named["tavrolo.wasm"], "application/wasm", year, "gzip", "br"),
            ("the page's script, the core's loader in it", named["main.js"], "text/javascript", year, "gzip", "br"),
            ("the style", named["style.css"], "text/css", year, "gzip", "br"),
            ("a button's hand", named["fist.svg"], "image/svg+xml", year, "gzip", "br"),
            ("an icon", named["tavrolo-128.png"], "image/png", year, None, None),
        ]
        decompress = {None: lambda body: body, "gzip": gzip.decompress,
                      "br": lambda body: subprocess.run(["brotli", "--decompress", "--stdout"], input=body,
                                                        capture_output=True, check=True).stdout}
        for what, path, kind, caching, *encodings in rows:
            bodies = []
            for accepted, encoding in zip(("gzip", "br, gzip"), encodings):
                with self.subTest(file=what, accepted=accepted):
                    request = urllib.request.Request(served.address + path, headers={"Accept-Encoding": accepted})
                    with urllib.request.urlopen(request) as answer:
                        headers = answer.headers
                        body = answer.read()
                    self.assertEqual(headers["Content-Type"], kind)
                    self.assertEqual(headers["Cache-Control"], caching)
                    self.assertEqual(headers["Content-Encoding"], encoding)
                    bodies.append(decompress[encoding](body))
                    self.assertEqual(headers["Content-Security-Policy"], siteserver.POLICY)
                    self.assertEqual(headers["X-Content-Type-Options"], "nosniff")
                    self.assertTrue(headers["ETag"] or headers["Last-Modified"], "a validator")
            self.assertEqual(bodies[0], bodies[-1], f"{what}: the same file either way")

    def test_a_changed_file_changes_only_the_names_that_lead_to_it(self):
        folders = [tempfile.mkdtemp(prefix="tavrolo-site-") for _ in range(2)]
        for folder in folders:
            self.addCleanup(shutil.rmtree, folder, True)
        assemble(folders[0], hooks=False)
        assemble(folders[1], hooks=False, changed={"reveal-worker.js": "\n// changed\n"})
        contents = [{name: pathlib.Path(folder, name).read_bytes() for name in os.listdir(folder)
                     if not name.endswith((".gz", ".br"))} for folder in folders]
        differ = sorted({name.split(".")[0] for name in set(contents[0]) ^ set(contents[1])}
                        | {name for name in set(contents[0]) & set(contents[1]) if contents[0][name] != contents[1][name]})
        # The changed file, the one module that names it (reveal.js, joined into main.js), and the two that
        # name that or all files: the page and the service worker.
        self.assertEqual(differ, ["index.html", "main", "reveal-worker", "sw.js"])

    def test_a_first_visit_takes_at_most_100_kb(self):
        # A first visit loads the page and, once the first turn is over, the
        # service worker keeps every other file: all of them, as nginx sends
        # them to a browser that takes gzip.
        folder, served = served_site(self)
        sent = {}
        for name in sorted(os.listdir(folder)):
            if name.endswith((".gz", ".br")):
                continue
            request = urllib.request.Request(served.address + name, headers={"Accept-Encoding": "gzip"})
            with urllib.request.urlopen(request) as answer:
                sent[name] = len(answer.read())
        listing = "\n".join(f"{name}: {size:,} bytes" for name, size in sent.items())
        self.assertLessEqual(sum(sent.values()), 100 * 1000, f"the files as sent:\n{listing}")

    def test_serve_serves_a_site_in_a_folder_only_its_owner_may_enter(self):
        # tools/serve-site, which tools/setup serve runs on the site it builds,
        # on a site in a folder as a clone under /root is: its owner alone may
        # enter it, and nginx, started as root, reads files in workers of another user.
        private = tempfile.mkdtemp(prefix="tavrolo-private-")
        self.addCleanup(shutil.rmtree, private, True)
        os.chmod(private, 0o700)
        site = os.path.join(private, "site")
        os.mkdir(site)
        assemble(site, hooks=False)
        port = siteserver.free_port()
        serving = subprocess.Popen([HERE.parent.parent / "tools" / "serve-site", site, str(port)],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
        self.addCleanup(serving.stdout.close)
        self.addCleanup(serving.wait, 30)
        self.addCleanup(os.killpg, serving.pid, signal.SIGTERM)
        address = f"http://127.0.0.1:{port}/"
        siteserver.wait_for_port(port, serving)
        for path in ("", "index.html", "pugno.bmp"):
            with self.subTest(path=path), urllib.request.urlopen(address + path) as answer:
                self.assertEqual(answer.status, 200)
                expected = pathlib.Path(site, path or "index.html").read_bytes()
                self.assertEqual(answer.read(), expected)


class LighthouseTest(unittest.TestCase):
    """What Lighthouse finds to mend in the page as nginx serves it with the
    shipped configuration, on a phone and on a desktop. Its performance
    score depends on the machine: it is the benchmark's (--lighthouse)."""

    def test_lighthouse_finds_nothing_to_mend(self):
        _, served = served_site(self)
        categories = ["accessibility", "best-practices", "seo"]
        for form_factor in ("mobile", "desktop"):
            report = lighthouse.run(NODE_MODULES, served.address, form_factor, categories)
            for category in categories:
                with self.subTest(form_factor=form_factor, category=category):
                    self.assertEqual(report.score(category), 100, "\n".join(report.misses(category)))


def benchmark(loads=5, turns=10):
    """How soon the first tick comes after navigation, and how long turns
    take, each box closed as it opens: timed by the page's own clock."""
    engine = engines.start(ENGINE, NODE_MODULES)
    folder = tempfile.mkdtemp(prefix="tavrolo-site-")
    try:
        assemble(folder)
        first_ticks, first_turns, later = [], [], []
        for load in range(loads):
            served = NginxServed(folder)
            page = engine.open_page()
            page.navigate(served.address + "?autoclose")
            # Asked rarely, so that the asking takes little from the page's clock.
            page.wait_for(f"globalThis.tavroloTest && tavroloTest.boxes.length >= {turns + 1}"
                          " && tavroloTest.boxes.at(-1).closedAt", seconds=60, step=0.5)
            test = page.evaluate("tavroloTest")
            boxes = test["boxes"]
            first_ticks.append(test["firstTick"])
            first_turns.append(boxes[0]["fillingTickAt"] - test["started"])
            later += [box["fillingTickAt"] - before["closedAt"] for before, box in zip(boxes, boxes[1:])]
            page.close()
            served.stop()
        print(f"{ENGINE} {engine.version}: first tick {statistics.median(first_ticks):.0f} ms after navigation "
              f"(median of {loads} loads; {min(first_ticks):.0f} to {max(first_ticks):.0f}); first turn "
              f"{statistics.median(first_turns):.1f} ms ({min(first_turns):.1f} to {max(first_turns):.1f}); "
              f"later turns {statistics.median(later):.1f} ms ({min(later):.1f} to {max(later):.1f})")
    finally:
        engine.close()
        shutil.rmtree(folder, ignore_errors=True)


def lighthouse_performance(runs=3):
    """Lighthouse's performance score and its measures, on a phone
    (Lighthouse's own throttling) and on a desktop: the median of `runs`."""
    folder = tempfile.mkdtemp(prefix="tavrolo-site-")
    try:
        assemble(folder, hooks=False)
        served = NginxServed(folder)
        measures = ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time",
                    "cumulative-layout-shift", "speed-index"]
        for form_factor in ("mobile", "desktop"):
            reports = [lighthouse.run(NODE_MODULES, served.address, form_factor, ["performance"])
                       for _ in range(runs)]
            reports.sort(key=lambda report: report.score("performance"))
            middle = reports[len(reports) // 2]
            print(f"Lighthouse, {form_factor}: performance {middle.score('performance')} (median of {runs}; "
                  f"{reports[0].score('performance')} to {reports[-1].score('performance')}); "
                  + ", ".join(f"{measure} {middle.value(measure)}" for measure in measures))
        served.stop()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def wait_until_painted(page):
    """Returns once every picture of the page is decoded and a frame has been
    painted with them: the next frame's start follows the last one's paint."""
    page.run_script("""
        globalThis.tavroloPainted = false;
        Promise.all([...document.images].map((picture) => picture.decode().catch(() => {})))
            .then(() => requestAnimationFrame(() => requestAnimationFrame(() => {
                globalThis.tavroloPainted = true;
            })));""")
    page.wait_for("globalThis.tavroloPainted === true")


def screenshot(path, phone=False):
    """The page as it shows the computer's hand and the first box; or, on a
    phone, Form1 before its first reveal."""
    engine = engines.start(ENGINE, NODE_MODULES)
    folder = tempfile.mkdtemp(prefix="tavrolo-site-")
    try:
        assemble(folder)
        served = NginxServed(folder)
        if phone:
            page = engine.open_page(width=360, height=640, scale=3, mobile=ENGINE == "chromium")
            page.navigate(served.address)
        else:
            page = engine.open_page(width=413, height=330, scale=1 if ENGINE == "webkit" else 2)
            page.navigate(served.address + "?draws=0.5")
            page.wait_for(f"globalThis.tavroloTest !== undefined && {BOX_OPEN}")
        wait_until_painted(page)
        page.screenshot(path)
        served.stop()
    finally:
        engine.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    if "--screenshot" in sys.argv:
        screenshot(sys.argv[sys.argv.index("--screenshot") + 1], "--phone" in sys.argv)
        sys.exit(0)
    if "--benchmark" in sys.argv:
        benchmark()
        sys.exit(0)
    if "--lighthouse" in sys.argv:
        lighthouse_performance()
        sys.exit(0)
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[6:])
