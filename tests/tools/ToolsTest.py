#!/usr/bin/env python3
"""The tree's own checks: the layering of the areas, the generated sources and
the format of the sources."""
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

    def test_an_upward_include_an_unlinked_area_and_an_internal_header_fail(self):
        result = run(self.checker, os.path.join(HERE, "layering-fixture"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines(), [
            'src/base/Log.h:6: the lower area base includes "game/control/GameControl.h" '
            "of the upper area game",
            'src/data/model/Table.h:5: data includes "platform/PrivateFolder.h" but its '
            "CMakeLists.txt does not link qm_platform",
            'src/game/control/GameControl.cpp:6: game includes "data/model/Other.h", an internal '
            "header of data (not in the FRONT list of src/data/CMakeLists.txt)",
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


class Format(unittest.TestCase):
    formatter = os.path.join(SOURCE, "tools", "format")

    def check(self, *files):
        return subprocess.run([self.formatter, "--check", *files], capture_output=True, text=True)

    @unittest.skipUnless(os.path.isdir(os.path.join(SOURCE, ".git")) or
                         os.path.isfile(os.path.join(SOURCE, ".git")), "not a git checkout")
    def test_the_tree_keeps_its_format(self):
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_file_that_differs_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(os.path.join(SOURCE, ".clang-format"), folder)
            tidy = os.path.join(folder, "Tidy.cpp")
            untidy = os.path.join(folder, "Untidy.cpp")
            with open(tidy, "w", encoding="utf-8") as f:
                f.write("int Sum(int a, int b) { return a + b; }\n")
            with open(untidy, "w", encoding="utf-8") as f:
                f.write("int  Sum( int a,int b ){return a+b;}\n")
            result = self.check(tidy, untidy)
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            self.assertIn(untidy, result.stdout)
            self.assertNotIn(tidy, result.stdout)
            with open(untidy, encoding="utf-8") as f:
                self.assertEqual(f.read(), "int  Sum( int a,int b ){return a+b;}\n")


if __name__ == "__main__":
    unittest.main()
