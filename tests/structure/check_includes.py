"""The include graph keeps the layers: a folder includes only itself and the folders below it,
so platform/ includes nothing of the game, and the screens' folders (menus/, grownups/,
tracing/, words/) never include each other; they meet through shell/ (the screen registry and
the family table). The exceptions: the screen table in menus/ names the grown-ups' and the
words' screens so that the registry can build them, and the word boards are built of the
glyph board's parts in tracing/ (the checkpoints, the paint, the popup, the guide). No folders include each other round a circle,
and no files of the game do, inside a folder or across: a header and its source are one unit,
and units include each other one way only (the engine layer, platform/, is held to its
folder's rule alone). A self-test feeds the checker a graph with each fault.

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
    "menus": {"platform", "host", "shell", "grownups", "words"},
    "tracing": {"platform", "host", "shell"},
    "words": {"platform", "host", "shell", "tracing"},
    # The tables the asset generator writes: the family table names the board classes.
    "generated": {"platform", "shell", "tracing"},
    "apps": {"platform", "host", "shell", "menus", "grownups", "tracing", "words"},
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
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                edges |= {(rel, inc) for inc in INCLUDE.findall(text)}
    return edges


def faults(edges):
    """The includes that cross a layer the wrong way, as 'file -> include' lines."""
    out = []
    for source, target in sorted(edges):
        top, other = source.split("/")[0], target.split("/")[0]
        if other == top or other not in MAY_INCLUDE:
            continue  # its own folder, or not the game's (a library, a relative include)
        if other not in MAY_INCLUDE[top]:
            out.append(f"{source} -> {target}")
    return out


def circles(graph):
    """The circles of a {node: {node, ...}} graph: each strongly connected set of two nodes or
    more, sorted (Tarjan's algorithm, iterative)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            step = next(successors, None)
            if step is not None:
                if step not in index:
                    index[step] = low[step] = len(index)
                    stack.append(step)
                    on_stack.add(step)
                    work.append((step, iter(sorted(graph.get(step, ())))))
                elif step in on_stack:
                    low[node] = min(low[node], index[step])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                members = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.append(member)
                    if member == node:
                        break
                if len(members) > 1:
                    found.append(sorted(members))
    return sorted(found)


def folder_circles(edges):
    """Game folders that include each other, directly or round a circle."""
    graph = {}
    for source, target in edges:
        top, other = source.split("/")[0], target.split("/")[0]
        if other in MAY_INCLUDE and other != top:
            graph.setdefault(top, set()).add(other)
    return circles(graph)


def unit(path):
    """A header and its source are one unit: tracing/stroke_guide.h, .cpp -> tracing/stroke_guide."""
    return os.path.splitext(path)[0]


def file_circles(edges):
    """Units of the game that include each other round a circle, inside a folder or across."""
    game = set(MAY_INCLUDE) - {"platform"}
    graph = {}
    for source, target in edges:
        if {source.split("/")[0], target.split("/")[0]} <= game and unit(source) != unit(target):
            graph.setdefault(unit(source), set()).add(unit(target))
    return circles(graph)


class IncludeGraph(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.edges = include_graph(ROOT)

    def test_no_folder_includes_a_folder_above_it(self):
        self.assertGreater(len(self.edges), 100)  # the walk found the game's sources
        self.assertEqual(faults(self.edges), [])

    def test_no_folders_include_each_other(self):
        self.assertEqual(folder_circles(self.edges), [])

    def test_no_files_include_each_other(self):
        self.assertEqual(file_circles(self.edges), [])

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
        self.assertEqual(folder_circles(bad), [["menus", "tracing"], ["platform", "shell"]])
        # Three folders round a circle, each step allowed on its own by no one.
        ring = {("host/a.cpp", "shell/b.h"), ("shell/b.cpp", "menus/c.h"), ("menus/c.cpp", "host/a.h")}
        self.assertEqual(folder_circles(ring), [["host", "menus", "shell"]])

    def test_the_checker_sees_files_that_include_each_other(self):
        # A guide and the board that attaches it, through the board's header; a source that
        # includes its own header is no circle; a chain that comes back round is one.
        edges = {("tracing/stroke_guide.cpp", "tracing/tracing_scene.h"),
                 ("tracing/tracing_scene.cpp", "tracing/tracing_scene.h"),
                 ("tracing/tracing_scene.cpp", "tracing/stroke_guide.h"),
                 ("tracing/a.h", "tracing/b.h"), ("tracing/b.cpp", "tracing/c.h"),
                 ("tracing/c.h", "tracing/a.h"), ("tracing/d.cpp", "tracing/a.h"),
                 ("tracing/e.cpp", "vector")}
        self.assertEqual(file_circles(edges), [["tracing/a", "tracing/b", "tracing/c"],
                                               ["tracing/stroke_guide", "tracing/tracing_scene"]])


if __name__ == "__main__":
    unittest.main(verbosity=1)
