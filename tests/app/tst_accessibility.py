#!/usr/bin/env python3
"""The built game as a screen reader meets it, through the real AT-SPI bus.

Run under dbus-run-session and an X server (ctest does both):
    tst_accessibility.py GAME SAMPLES_FOLDER
It reads the game's accessible tree as Orca would, waits for the first reveal,
tries to change the choice behind the outcome box, closes the box through its
OK button's action and sees the next turn start.
"""

import os
import subprocess
import sys
import time
import unittest

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport", "game"))
import rulesofthegame  # noqa: E402  (the rules as a player knows them)

GAME, SAMPLES = sys.argv[1], sys.argv[2]
HANDS = ["Pugno", "Forbici", "Carta"]  # in screen order
# The player keeps the fist: what the box must say against each hand of the computer.
# What the box says to a player who keeps the fist, for each hand the computer shows.
OUTCOME_FOR_FIST = {name: rulesofthegame.outcome_message(hand, "fist")
                    for name, hand in (("Pugno", "fist"), ("Forbici", "scissors"), ("Carta", "paper"))}


# Not a deadline of the game's: what a busy machine meets, where a sanitized
# game beside the other tests on one core took more than ten seconds to
# reach the bus.
def wait_for(what, condition, timeout=60.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.02)
    raise AssertionError(f"timed out waiting for {what}")


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def named(node, role, name=None):
    return [n for n in descendants(node) if n.getRole() == role and (name is None or n.name == name)]


def states(node):
    return node.getState()


class GameThroughAtSpi(unittest.TestCase):
    def setUp(self):
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        environment.pop("QT_QPA_PLATFORM", None)
        self.game = subprocess.Popen([GAME], cwd=SAMPLES, env=environment)
        self.app = wait_for("the game on the accessibility bus", self.find_game)

    def tearDown(self):
        self.game.terminate()
        self.game.wait(10)

    def find_game(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.game.pid:
                return app if app.childCount > 0 else None
        return None

    def window(self):
        return wait_for("Form1", lambda: next((w for w in self.app if w.name == "Form1"), None))

    def radio_buttons(self, window):
        return named(window, pyatspi.ROLE_RADIO_BUTTON)

    def checked(self, window):
        return [b.name for b in self.radio_buttons(window) if states(b).contains(pyatspi.STATE_CHECKED)]

    def open_box(self):
        return next((w for w in self.app if w.getRole() == pyatspi.ROLE_ALERT
                     and states(w).contains(pyatspi.STATE_SHOWING)), None)

    def test_tree_as_a_screen_reader_reads_it(self):
        window = self.window()
        self.assertEqual(window.getRole(), pyatspi.ROLE_FRAME)
        self.assertIn("computer", window.description)

        # One group of three radio buttons, in screen order, the fist chosen.
        buttons = self.radio_buttons(window)
        self.assertEqual([b.name for b in buttons], HANDS)
        group = buttons[0].parent
        self.assertTrue(all(b.parent == group for b in buttons))
        # Qt presents a grouping as a panel, which Orca reads as the group's label.
        self.assertIn(group.getRole(), (pyatspi.ROLE_GROUPING, pyatspi.ROLE_PANEL))
        self.assertEqual(group.name, "La tua mano")
        self.assertEqual(self.checked(window), ["Pugno"])

        # The bar gives its value and range, and offers no actions.
        [bar] = named(window, pyatspi.ROLE_PROGRESS_BAR)
        value = bar.queryValue()
        self.assertEqual((value.minimumValue, value.maximumValue), (0.0, 50.0))
        self.assertTrue(0 <= value.currentValue <= 50)
        # Qt's AT-SPI bridge gives anything with a value an increase and a
        # decrease action of its own; on the bar they must leave the range alone.
        try:
            actions = bar.queryAction()
            names = [actions.getName(i) for i in range(actions.nActions)]
        except NotImplementedError:
            names = []
        print("bar actions:", names)
        self.assertLessEqual(set(names), {"Increase", "Decrease"})
        for i in range(len(names)):
            actions.doAction(i)
        self.assertEqual((value.minimumValue, value.maximumValue), (0.0, 50.0))

        # Nothing hidden is presented: every object is visible.
        for node in descendants(window):
            self.assertTrue(states(node).contains(pyatspi.STATE_VISIBLE), f"{node.getRoleName()} {node.name!r}")

    def test_a_turn_heard_and_played(self):
        window = self.window()
        [image] = named(window, pyatspi.ROLE_IMAGE) or named(window, pyatspi.ROLE_LABEL)
        box = wait_for("the outcome box", self.open_box)

        # The box says the outcome and, beside it, which hand the computer showed.
        texts = [n.name for n in named(box, pyatspi.ROLE_LABEL)]
        outcome = next(t for t in texts if t in OUTCOME_FOR_FIST.values())
        # Its description, then its text: the words the page and the Windows program announce.
        hand = image.name  # the picture box is named for the hand it shows
        self.assertIn(hand, HANDS)
        self.assertEqual(f"{box.description} {outcome}", f"Il computer ha scelto {hand}. {OUTCOME_FOR_FIST[hand]}")

        # Behind the modal box, an action on a choice changes nothing. The game
        # takes the bus's requests in turn, so once the OK that follows it has
        # closed the box and the next turn runs, the choice has had its chance.
        scissors = next(b for b in self.radio_buttons(window) if b.name == "Forbici")
        scissors.queryAction().doAction(0)

        # OK closes the box through its action, and the next turn runs.
        [ok] = named(box, pyatspi.ROLE_PUSH_BUTTON, "OK")
        ok.queryAction().doAction(0)
        [bar] = named(window, pyatspi.ROLE_PROGRESS_BAR)
        wait_for("the next turn's first ticks", lambda: 0 < bar.queryValue().currentValue < 25, timeout=5)
        self.assertEqual(self.checked(window), ["Pugno"])
        self.assertEqual(image.name, "")  # the box is empty again
        self.assertIsNone(self.open_box())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
