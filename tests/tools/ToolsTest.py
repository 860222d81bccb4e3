#!/usr/bin/env python3
"""The tree's own checks: the layering of the areas and the generated sources."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("QM_SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.dirname(os.path.abspath(__file__))


def run(*args):
    return subprocess.run([sys.executable, *args], capture_output=True, text=True)


class Layering(unittest.TestCase):
    checker = os.path.join(SOURCE, "tools", "check-layers")

    def test_the_tree_keeps_its_layers(self):
        result = run(self.checker, SOURCE)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_an_upward_include_and_an_unlinked_area_fail(self):
        result = run(self.checker, os.path.join(HERE, "layering-fixture"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines(), [
            'src/base/Log.h:6: the lower area base includes "game/control/GameControl.h" '
            "of the upper area game",
            'src/data/model/Table.h:5: data includes "platform/PrivateFolder.h" but its '
            "CMakeLists.txt does not link qm_platform",
        ])


class GameFormat(unittest.TestCase):
    generator = os.path.join(SOURCE, "tools", "game-format", "generate.py")
    outputs = ["src/data/game/GameNames.h", "src/data/game/GameNameList.cpp",
               "src/data/game/GameSchemaTables.cpp", "docs/game-schema.md"]

    def test_the_committed_sources_are_a_fresh_generation(self):
        result = run(self.generator, "--check", "--root", SOURCE)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_changed_output_is_found(self):
        with tempfile.TemporaryDirectory() as root:
            result = run(self.generator, "--out", root)
            self.assertEqual(result.returncode, 0, result.stderr)
            for path in self.outputs:
                with open(os.path.join(root, path), encoding="utf-8") as fresh, \
                        open(os.path.join(SOURCE, path), encoding="utf-8") as committed:
                    self.assertEqual(fresh.read(), committed.read(), path)
            with open(os.path.join(root, self.outputs[2]), "a", encoding="utf-8") as f:
                f.write("// edited by hand\n")
            os.remove(os.path.join(root, self.outputs[3]))
            result = run(self.generator, "--check", "--root", root)
            self.assertEqual(result.returncode, 1)
            self.assertIn("GameSchemaTables.cpp, docs/game-schema.md", result.stderr)


if __name__ == "__main__":
    unittest.main()
