#!/usr/bin/python3
"""Runs the widget demo program headless for a few frames and checks the
picture it writes: the window's size, the list box's and the status bar's
faces on the second page, and a clean exit."""
import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.environ.get("QM_GUI_DEMO", "")


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, size, depth, pixels = data.split(b"\n", 3)
    width, height = map(int, size.split())
    return magic, width, height, int(depth), pixels


class GuiDemoProgramTest(unittest.TestCase):
    def run_demo(self, *args):
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
        return subprocess.run([PROGRAM, *args], env=env, capture_output=True, timeout=120)

    def test_draws_the_lists_page_and_exits(self):
        with tempfile.TemporaryDirectory() as folder:
            shot = os.path.join(folder, "shot.ppm")
            result = self.run_demo("--frames", "3", "--page", "1", "--shot", shot)
            self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
            magic, width, height, depth, pixels = read_ppm(shot)
        self.assertEqual((magic, width, height, depth), (b"P6", 800, 600, 255))

        def pixel(x, y):
            i = (y * width + x) * 3
            return tuple(pixels[i:i + 3])

        # The list box fills the right half below the tabs; the status bar
        # ends the window.
        self.assertEqual(pixel(790, 545), (0x1E, 0x1F, 0x22))
        self.assertEqual(pixel(400, 595), (0x26, 0x28, 0x2B))

    def test_refuses_unknown_options(self):
        result = self.run_demo("--bogus")
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"usage", result.stderr)


if __name__ == "__main__":
    if not PROGRAM:
        sys.exit("QM_GUI_DEMO names the program")
    unittest.main()
