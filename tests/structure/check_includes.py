"""The include graph keeps the layers: a folder includes only itself and the folders below it,
so platform/ includes nothing of the game, and the screens' folders (menus/, grownups/,
tracing/) never include each other; they meet through shell/ (the screen registry and the
family table). The one exception is the screen table in menus/, which names the grown-ups'
screens so that the registry can build them. A
self-test feeds the checker a graph with each fault.

Usage: check_includes.py REPO_ROOT
"""
import os
import re
import sys
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else "."
# What each folder of the game may include besides itself.
MAY_INCLUDE = {
    "platform": set(),
    "host": {"platform"},
    "shell": {"platform", "host"},
    "grownups": {"platform", "host", "shell"},
    "menus": {"platform", "host", "shell", "grownups"},
    "tracing": {"platform", "host", "shell"},
    "apps": {"platform", "host", "shell", "menus", "grownups", "tracing"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE = (".h", ".hpp", ".cpp", ".cc")


def include_graph(root):
    """{(file, included path)} for every quoted include of the game's folders."""
    edges = set()
    for folder in MAY_INCLUDE:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if not name.endswith(SOURCE):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, errors="replace") as f:
                    text = f.read()
                rel = os.path.relpath(path, root)
                edges |= {(rel, inc) for inc in INCLUDE.findall(text)}
    return edges


def faults(edges):
    """The includes that cross a layer the wrong way, as 'file -> include' lines."""
    out = []
    for source, target in sorted(edges):
        top, other = source.split(os.sep)[0], target.split("/")[0]
        if other == top or other not in MAY_INCLUDE:
            continue  # its own folder, or not the game's (a library, a relative include)
        if other not in MAY_INCLUDE[top]:
            out.append(f"{source} -> {target}")
    return out


def folder_cycles(edges):
    """Pairs of game folders that include each other."""
    pairs = {(s.split(os.sep)[0], t.split("/")[0]) for s, t in edges}
    return sorted({tuple(sorted(p)) for p in pairs if p[0] != p[1] and (p[1], p[0]) in pairs})


class IncludeGraph(unittest.TestCase):
    def test_no_folder_includes_a_folder_above_it(self):
        edges = include_graph(ROOT)
        self.assertGreater(len(edges), 100)  # the walk found the game's sources
        self.assertEqual(faults(edges), [])

    def test_no_two_folders_include_each_other(self):
        self.assertEqual(folder_cycles(include_graph(ROOT)), [])

    def test_the_checker_sees_each_fault(self):
        bad = {("platform/scene/director.cpp", "shell/family.h"),
               ("menus/level_screen.cpp", "tracing/tracing_scene.h"),
               ("tracing/navigation.cpp", "menus/home_screan.h"),
               ("tracing/family.h", "shell/family.h"),
               ("shell/app_delegate.cpp", "platform/scene/director.h"),
               ("grownups/parents_gate.cpp", "menus/home_screan.h")}
        self.assertEqual(faults(bad), ["grownups/parents_gate.cpp -> menus/home_screan.h",
                                       "menus/level_screen.cpp -> tracing/tracing_scene.h",
                                       "platform/scene/director.cpp -> shell/family.h",
                                       "tracing/navigation.cpp -> menus/home_screan.h"])
        self.assertEqual(folder_cycles(bad), [("menus", "tracing"), ("platform", "shell")])


if __name__ == "__main__":
    unittest.main(verbosity=1)
