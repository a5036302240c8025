#!/usr/bin/env python3
"""scripts/check-includes against copies of the tree with one include added: it passes the tree as
it is and refuses each include the README's layer table forbids."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-includes")


def first_source(folder):
    """The first .cpp file of a layer folder, searched through its sub-folders."""
    base = os.path.join(ROOT, "src", folder)
    found = sorted(
        os.path.relpath(os.path.join(d, n), base) for d, _, names in os.walk(base) for n in names if n.endswith(".cpp")
    )
    return found[0]


class CheckIncludesTest(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="check-includes-")
        self.addCleanup(shutil.rmtree, self.tree)
        shutil.copytree(os.path.join(ROOT, "src"), os.path.join(self.tree, "src"))
        shutil.copy(os.path.join(ROOT, "README.md"), self.tree)

    def run_check(self):
        return subprocess.run(["bash", CHECK, "--root", self.tree], capture_output=True, text=True, timeout=60)

    def add_include(self, folder, header):
        path = os.path.join(self.tree, "src", folder, first_source(folder))
        with open(path, "a", encoding="utf-8") as f:
            f.write(f'#include "{header}"\n')
        return f"{folder}/{first_source(folder)}"

    def test_the_tree_as_it_is_passes(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_includes_against_the_table_are_refused(self):
        cases = [
            # (folder of the including file, header, what the refusal says)
            ("net", "launcher/flags/flags.hpp", "net may use common, platform, not launcher"),
            ("files", "shell/bridge.hpp", "files may use common, platform, not shell"),
            ("common", "platform/platform.hpp", "common may use nothing, not platform"),
            ("launcher", "config/app_config.hpp", "not config"),
            ("client", "extensions/opener_extension.hpp", "not extensions"),
            ("client", "platform/linux/fd.hpp", "only platform/linux may include its own headers"),
            ("app", "shell/gtk/gtk_app_handle.hpp", "only shell/gtk may include its own headers"),
            ("shell/gtk", "shell/win32/page_link.hpp", "only shell/win32 may include its own headers"),
            ("shell", "nowhere/thing.hpp", "not a header of any layer"),
        ]
        for folder, header, refusal in cases:
            with self.subTest(folder=folder, header=header):
                self.setUp()
                file = self.add_include(folder, header)
                result = self.run_check()
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(f"{file} includes {header}: ", result.stdout)
                self.assertIn(refusal, result.stdout)

    def test_an_include_the_table_allows_passes(self):
        self.add_include("client", "launcher/flags/flags.hpp")
        self.add_include("extensions", "net/http_client.hpp")
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_table_without_the_layers_is_an_error(self):
        with open(os.path.join(self.tree, "README.md"), "w", encoding="utf-8") as f:
            f.write("# Pallund Launcher\n")
        result = self.run_check()
        self.assertEqual(result.returncode, 2)
        self.assertIn("no section", result.stderr)


if __name__ == "__main__":
    sys.exit(unittest.main())
