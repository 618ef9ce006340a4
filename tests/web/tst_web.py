#!/usr/bin/python3
"""The game in the browser, played in Debian's Chromium over the DevTools
protocol, from a local server on 127.0.0.1: Form1's layout, whole turns
through the real clock, the hostile files of the desktop's tables, what a
screen reader reads, the page with no network, and its Content-Security-Policy.

    tst_web.py SITE_DIR HOSTILE_FILES_DIR AXE_JS [--screenshot PNG]
"""

import gzip
import json
import os
import shutil
import statistics
import sys
import tempfile
import unittest

from devtools import chromium, served

SITE, HOSTILE, AXE = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)

# Form1 at 96 dots per inch: left, top, width, height.
FORM1 = {
    "pb1": (24, 176, 361, 9),
    "Option1": (40, 200, 105, 97),
    "Option2": (152, 200, 105, 97),
    "Option3": (264, 200, 105, 97),
    "Image1": (136, 32, 133, 119),
}
HANDS = {"fist": (0.1, "Option1", "Pugno"), "scissors": (0.5, "Option2", "Forbici"), "paper": (0.9, "Option3", "Carta")}
# The player's hand, the computer's, and the outcome: the rules of the game.
OUTCOMES = [
    ("fist", "fist", "Pari"), ("fist", "scissors", "Hai Vinto"), ("fist", "paper", "Hai Perso"),
    ("scissors", "fist", "Hai Perso"), ("scissors", "scissors", "Pari"), ("scissors", "paper", "Hai Vinto"),
    ("paper", "fist", "Hai Vinto"), ("paper", "scissors", "Hai Perso"), ("paper", "paper", "Pari"),
]
# Records each Content-Security-Policy violation, from before the page's own scripts run.
VIOLATIONS = """
globalThis.tavroloViolations = [];
document.addEventListener("securitypolicyviolation",
    (event) => tavroloViolations.push(`${event.violatedDirective}: ${event.blockedURI}`));
"""


def site_copy(replacements=None):
    """A copy of the site to serve, with files put in place of the pictures."""
    folder = tempfile.mkdtemp(prefix="tavrolo-site-")
    shutil.copytree(SITE, folder, dirs_exist_ok=True)
    for name, source in (replacements or {}).items():
        os.remove(os.path.join(folder, name))
        if source is not None:
            shutil.copyfile(source, os.path.join(folder, name))
    return folder


class WebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = chromium()
        cls.open_page = staticmethod(cls.browser.__enter__())

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)

    def load(self, address, query="", page=None):
        page = page or self.open_page()
        page.call("Page.addScriptToEvaluateOnNewDocument", source=VIOLATIONS)
        page.navigate(address + query)
        page.wait_for("globalThis.tavroloTest !== undefined && document.getElementById('pb1') !== null")
        self.pages.append(page)
        return page

    def setUp(self):
        self.pages = []
        self.folders = []

    def tearDown(self):
        # The policy holds on every page a test opened: nothing was refused.
        for page in self.pages:
            violations = page.evaluate("globalThis.tavroloViolations ?? []")
            refused = [event["params"]["entry"]["text"] for event in page.events
                       if event["method"] == "Log.entryAdded" and "Content Security Policy" in
                       event["params"]["entry"]["text"]]
            self.assertEqual(violations + refused, [], "the Content-Security-Policy was broken")
            self.assertEqual(page.evaluate("document.querySelectorAll('script:not([src])').length"), 0,
                             "no inline script")
            page.close()
        for folder in self.folders:
            shutil.rmtree(folder, ignore_errors=True)

    def serve(self, replacements=None):
        folder = site_copy(replacements)
        self.folders.append(folder)
        context = served(folder)
        address = context.__enter__()
        self.addCleanup(context.__exit__, None, None, None)
        return address

    def test_layout_is_form1s_at_each_zoom(self):
        address = self.serve()
        for ratio in (1, 2):
            with self.subTest(zoom=f"{ratio * 100} %"):
                page = self.open_page()
                page.call("Emulation.setDeviceMetricsOverride", width=800, height=600, deviceScaleFactor=ratio,
                          mobile=False)
                self.load(address, "?test", page)
                places = page.evaluate("""(() => {
                    const form = document.getElementById("Form1").getBoundingClientRect();
                    const places = {client: [form.width, form.height]};
                    for (const id of ["pb1", "Option1", "Option2", "Option3", "Image1"]) {
                        const box = document.getElementById(id).getBoundingClientRect();
                        places[id] = [box.left - form.left, box.top - form.top, box.width, box.height];
                    }
                    return places;
                })()""")
                self.assertEqual(places.pop("client"), [413, 330])
                self.assertEqual({name: tuple(place) for name, place in places.items()}, FORM1)
                self.assertEqual(page.evaluate("devicePixelRatio"), ratio)
                # Made in Form1's order; Tab and the arrows meet Option1 first.
                self.assertEqual(page.evaluate("[...document.querySelectorAll('#Form1 [id]')].map((e) => e.id)"),
                                 ["pb1", "Option1", "Option2", "Option3", "Image1", "Label1"])
                self.assertTrue(page.evaluate("document.getElementById('Label1').hidden"))
                self.assertEqual(page.evaluate("document.title"), "Form1")

    def test_turns_follow_the_rules_through_the_real_clock(self):
        address = self.serve()
        draws = ",".join(str(HANDS[computer][0]) for _, computer, _ in OUTCOMES)
        page = self.load(address, f"?draws={draws}")
        player = HANDS[OUTCOMES[0][0]][1]
        page.evaluate(f"document.querySelector('#{player} input').click()")
        for turn, (player, computer, outcome) in enumerate(OUTCOMES):
            with self.subTest(player=player, computer=computer):
                page.wait_for(f"tavroloTest.boxes.length === {turn + 1} && document.getElementById('outcome').open")
                box = page.evaluate("tavroloTest.boxes.at(-1)")
                chosen = page.evaluate("[...document.querySelectorAll('input')].findIndex((radio) => radio.checked)")
                shown = page.evaluate("document.getElementById('Image1').getAttribute('aria-label')")
                self.assertEqual((box["title"], box["text"]), ("Tavrolo", outcome), f"Option{chosen + 1}, {shown}, picks {page.evaluate('tavroloTest.picks')}")
                self.assertTrue(page.evaluate("document.getElementById('outcome').matches(':modal')"))
                self.assertEqual(page.evaluate("document.getElementById('Image1').getAttribute('aria-label')"),
                                 HANDS[computer][2])
                # The page behind the box takes no click (on a button the box does not cover).
                other = "Option3" if player != "paper" else "Option1"
                self.click(page, other)
                self.assertFalse(page.evaluate(f"document.querySelector('#{other} input').checked"))
                # Enter closes the box; the next turn starts.
                page.wait_for("document.activeElement.id === 'outcome-ok'", seconds=2)
                self.press(page, "Enter", 13)
                page.wait_for("!document.getElementById('outcome').open")
                if turn + 1 < len(OUTCOMES):
                    page.evaluate(f"document.querySelector('#{HANDS[OUTCOMES[turn + 1][0]][1]} input').click()")
        boxes = page.evaluate("tavroloTest.boxes.map((box) => box.tick)")
        self.assertEqual([later - earlier for earlier, later in zip([0] + boxes, boxes)], [50] + [49] * 8)

    def test_escape_closes_the_box_and_the_box_is_announced(self):
        page = self.load(self.serve(), "?draws=0.5")
        page.wait_for("document.getElementById('outcome').open")
        said = page.evaluate("document.getElementById('outcome-announcement').textContent")
        self.assertEqual(said, "Il computer ha scelto Forbici. Hai Vinto")
        # Behind the modal box the page is out of the tree; the box and what it says are in it.
        tree = page.call("Accessibility.getFullAXTree")["nodes"]
        named = {(node.get("role", {}).get("value"), node.get("name", {}).get("value")) for node in tree}
        self.assertIn(("dialog", "Tavrolo"), named)
        self.assertIn(("StaticText", "Il computer ha scelto Forbici. Hai Vinto"), named)
        self.assertNotIn(("radio", "Pugno"), named)
        self.assertEqual(page.evaluate("document.getElementById('Image1').getAttribute('aria-label')"), "Forbici")
        self.press(page, "Escape", 27)
        page.wait_for("!document.getElementById('outcome').open")
        self.assertIsNone(page.evaluate("document.getElementById('Image1').getAttribute('aria-label')"),
                          "nameless between turns")

    def test_ticks_keep_time_over_ten_turns(self):
        page = self.load(self.serve(), "?test&autoclose")
        # Asked rarely, so that the asking takes no time from the page's clock.
        page.wait_for("tavroloTest.boxes.length >= 11 && tavroloTest.boxes.at(-1).closedAt", seconds=30, step=0.5)
        boxes = page.evaluate("tavroloTest.boxes")
        # From the load, and from each box's closing, to the tick that fills the bar.
        first = boxes[0]["fillingTickAt"] - page.evaluate("tavroloTest.started")
        later = [box["fillingTickAt"] - before["closedAt"] for before, box in zip(boxes, boxes[1:])]
        print(f"first turn {first:.1f} ms; later turns' median {statistics.median(later):.1f} ms "
              f"({min(later):.1f} to {max(later):.1f}); first tick {page.evaluate('tavroloTest.firstTick'):.0f} ms "
              "after navigation", file=sys.stderr)
        # The median of the ten turns, each against its own length: the first
        # shares the page's load with the clock, and may be the one off.
        errors = [abs(first - 1000) / 1000] + [abs(length - 980) / 980 for length in later]
        self.assertLessEqual(statistics.median(errors), 0.02, f"first {first} ms, then {later}")

    def test_hostile_files_give_the_games_own_hand(self):
        the_picture = "the picture"
        rows = [
            ("a missing file", None, ["there is no such file"]),
            ("random bytes", b"\x13\x37" * 500, ["not a picture the game can read"]),
            ("an empty file", b"", ["not a picture the game can read"]),
            ("a bitmap claiming 60000 x 60000",
             b"BM" + bytes(12) + (40).to_bytes(4, "little") + (60000).to_bytes(4, "little") * 2 + bytes(30),
             ["more memory"]),
            ("a file over 8 MiB", b"BM" + bytes(8 * 1024 * 1024 + 1), ["larger than 8 MiB"]),
            ("a JPEG with 100,000 scans", "many-scans.jpg", ["took longer", the_picture, "not a picture"]),
            ("a PNG with compressed text", "compressed-text.png", ["took longer", "more memory", the_picture]),
            ("an RLE8 bitmap claiming 3000 x 3000", "rle8-3000.bmp", ["more memory"]),
            ("a GIF of 300 frames at 2048 x 2048", "300-frames.gif", ["took longer", "more memory", the_picture]),
            ("a 16-bit PNG at 2048 x 2048", "16-bit.png", [the_picture, "took longer"]),
            ("a TIFF", "red.tiff", ["not a picture the game can read"]),
            ("a WebP-like RIFF", "riff.webp", ["not a picture the game can read"]),
        ]
        scratch = tempfile.mkdtemp(prefix="tavrolo-hostile-")
        self.folders.append(scratch)
        for name, content, outcomes in rows:
            with self.subTest(file=name):
                if isinstance(content, bytes):
                    source = os.path.join(scratch, "made")
                    with open(source, "wb") as made:
                        made.write(content)
                else:
                    source = os.path.join(HOSTILE, content) if content else None
                page = self.load(self.serve({"pugno.bmp": source}), "?draws=0.1")
                page.wait_for("document.getElementById('outcome').open", seconds=5)
                test = page.evaluate("tavroloTest")
                box = test["boxes"][0]
                self.assertEqual(box["tick"], 50, "the box at the bar's full tick")
                self.assertLess(box["at"] - box["fillingTickAt"], 1000, "the reveal within a second")
                self.assertEqual(page.evaluate("document.getElementById('Image1').getAttribute('aria-label')"),
                                 "Pugno")
                warnings = test["warnings"]
                if warnings:
                    self.assertEqual(len(warnings), 1, warnings)
                    self.assertTrue(warnings[0].startswith('Tavrolo: cannot show "pugno.bmp" from the folder "http'),
                                    warnings[0])
                    self.assertTrue(any(reason in warnings[0] for reason in outcomes if reason != the_picture),
                                    f"{warnings[0]} is none of {outcomes}")
                    console = [event["params"]["args"][0].get("value") for event in page.events
                               if event["method"] == "Runtime.consoleAPICalled"]
                    self.assertIn(warnings[0], console, "the warning on the console")
                else:
                    self.assertIn(the_picture, outcomes, "a picture shown where it must be refused")

    def test_a_screen_reader_reads_form1(self):
        page = self.load(self.serve(), "?test")
        tree = page.call("Accessibility.getFullAXTree")["nodes"]
        by_role = {}
        for node in tree:
            by_role.setdefault(node.get("role", {}).get("value"), []).append(node)
        self.assertEqual([node["name"]["value"] for node in by_role["RootWebArea"]], ["Form1"])
        self.assertEqual([node["name"]["value"] for node in by_role["heading"]], ["Tavrolo"])
        self.assertEqual([node["name"]["value"] for node in by_role["radiogroup"]], ["La tua mano"])
        self.assertEqual([node["name"]["value"] for node in by_role["radio"]], ["Pugno", "Forbici", "Carta"])
        checked = [node["name"]["value"] for node in by_role["radio"]
                   if any(p["name"] == "checked" and p["value"]["value"] == "true" for p in node.get("properties", []))]
        self.assertEqual(checked, ["Pugno"])
        bar = {p["name"]: p["value"]["value"] for p in by_role["progressbar"][0].get("properties", [])}
        self.assertEqual((bar.get("valuemin"), bar.get("valuemax")), (0, 50))
        self.assertEqual(page.evaluate("document.documentElement.lang"), "it")
        # The arrow keys move the choice.
        page.evaluate("document.querySelector('#Option1 input').focus()")
        self.press(page, "ArrowRight", 39)
        self.assertTrue(page.evaluate("document.querySelector('#Option2 input').checked"))
        # axe-core, from the npm registry, finds nothing.
        with open(AXE, encoding="utf-8") as script:
            page.evaluate(script.read())
        violations = page.evaluate("axe.run(document).then((r) => r.violations.map((v) => v.id + ': ' + v.help))",
                                   awaited=True)
        self.assertEqual(violations, [])

    def test_a_second_visit_plays_with_no_network(self):
        address = self.serve()
        page = self.load(address, "?test&autoclose")
        # The files are kept once the first turn is over.
        page.wait_for("tavroloTest.boxes.length >= 1 && tavroloTest.boxes[0].closedAt")
        page.evaluate("navigator.serviceWorker.ready.then(() => true)", awaited=True)
        page.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                  uploadThroughput=-1)
        page.navigate(address + "?draws=0.5")
        page.wait_for("globalThis.tavroloTest !== undefined && tavroloTest.boxes.length === 1", seconds=5)
        self.assertEqual(page.evaluate("tavroloTest.boxes[0].text"), "Hai Vinto")
        self.assertEqual(page.evaluate("tavroloTest.warnings"), [], "the pictures came from the page's cache")
        page.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                  uploadThroughput=-1)

    def test_every_file_is_small(self):
        for name in sorted(os.listdir(SITE)):
            with self.subTest(file=name), open(os.path.join(SITE, name), "rb") as file:
                size = len(gzip.compress(file.read(), 9))
                self.assertLessEqual(size, 100 * 1000, f"{name}: {size} bytes gzip-compressed")

    @staticmethod
    def click(page, element_id):
        box = page.evaluate(f"(() => {{ const b = document.getElementById('{element_id}').getBoundingClientRect();"
                            " return [b.left + b.width / 2, b.top + b.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            page.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)

    @staticmethod
    def press(page, key, code):
        text = {"Enter": "\r"}.get(key)
        page.call("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown", key=key, code=key,
                  windowsVirtualKeyCode=code, nativeVirtualKeyCode=code, **({"text": text} if text else {}))
        page.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=key, windowsVirtualKeyCode=code,
                  nativeVirtualKeyCode=code)


def screenshot(path):
    """The page as it shows the computer's hand and the first box, at twice the size."""
    import base64
    with served(site_copy()) as address, chromium() as open_page:
        page = open_page()
        page.call("Emulation.setDeviceMetricsOverride", width=413, height=330, deviceScaleFactor=2, mobile=False)
        page.navigate(address + "?draws=0.5")
        page.wait_for("globalThis.tavroloTest !== undefined && document.getElementById('outcome').open")
        page.pump(0.2)
        shot = page.call("Page.captureScreenshot", format="png")
        with open(path, "wb") as file:
            file.write(base64.b64decode(shot["data"]))


if __name__ == "__main__":
    if "--screenshot" in sys.argv:
        screenshot(sys.argv[sys.argv.index("--screenshot") + 1])
        sys.exit(0)
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[4:])
