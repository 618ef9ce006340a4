#!/usr/bin/python3
"""The benchmark's judging on figures of its own making: a clock of whole
milliseconds gives zeros and ties, and neither may stop the run or turn a
miss into a pass."""

import math
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import webbench  # noqa: E402


class Judging(unittest.TestCase):
    def test_ratios_of_medians(self):
        # (what, the page's values, the reference's, the ratio)
        rows = [
            ("both medians zero: a tie", [0, 0, 1], [0, 0, 1], 1.0),
            ("the reference's median zero", [1, 2, 2], [0, 0, 1], math.inf),
            ("equal medians", [3, 5, 9], [1, 5, 7], 1.0),
            ("twice the reference", [10], [5], 2.0),
        ]
        for what, page, reference, ratio in rows:
            with self.subTest(what):
                self.assertEqual(webbench.ratio_of_medians(page, reference), ratio)

    def test_judged_bounds(self):
        # (what, the figure, the page's values, the reference's, whether the page keeps its bound)
        rows = [
            ("a reference of zero told", "reveal", [2], [0], True),
            ("a first tick of zero on both", "first tick", [0], [0], True),
            ("a first tick against a reference of zero", "first tick", [1], [0], False),
            ("a first tick at its bound", "first tick", [125], [100], True),
            ("a first tick over it", "first tick", [126], [100], False),
            ("CPU per turn tied", "CPU per turn", [7], [7], True),
            ("a gap at its bound", "close to tick", [25], [0], True),
            ("a gap over it", "close to tick", [26], [0], False),
            ("a tick interval at its bound", "longest tick interval", [40], [0], False),
            ("a turn on the rhythm", "later turns", [webbench.RHYTHM_MS], [webbench.RHYTHM_MS], True),
        ]
        for what, figure, page, reference, kept in rows:
            with self.subTest(what):
                judged_kept, words, _ = webbench.judged(figure, page, reference)
                self.assertEqual(judged_kept, kept, words)


if __name__ == "__main__":
    unittest.main()
