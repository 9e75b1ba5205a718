"""The game's generated sources are what the asset generator writes from its data files today:
the family table from families.json, each family's checkpoint and centre-line tables from
checkpoints.txt and glyphs.txt.
A data change without `make assets` fails here.

Usage: check_generated.py REPO_ROOT
"""
import copy
import os
import sys
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else "."
sys.path.insert(0, os.path.join(ROOT, "tools", "assetgen"))

import board_limits  # noqa: E402
import game_tables  # noqa: E402

TRACING = os.path.join(ROOT, "tracing")
DATA = game_tables.read()  # the families and their glyphs, read once


def committed(name):
    with open(os.path.join(TRACING, name)) as f:
        return f.read()


class GeneratedSources(unittest.TestCase):
    def test_compiled_tables_are_written_from_the_data_files(self):
        expected = game_tables.sources(*DATA)
        self.assertIn("family_table.cpp", expected)
        for name, text in expected.items():
            with self.subTest(file=name):
                self.assertEqual(committed(name), text, f"tracing/{name} is not what make assets writes")


class TableLimits(unittest.TestCase):
    """A table the board cannot hold is refused by name before anything is written."""

    @classmethod
    def setUpClass(cls):
        cls.families, cls.glyphs = DATA

    def with_capital_a(self, change):
        glyphs = copy.deepcopy(self.glyphs)
        glyph = next(g for g in glyphs if g.family == "capital" and g.number == 1)
        change(glyph)
        return glyphs

    def test_a_table_past_the_boards_limits_is_refused_with_its_glyph(self):
        most = board_limits.read_limits()["kMaxCheckpoints"]
        cases = {
            "one checkpoint too many": (lambda g: g.table.points.extend([(400.0, 400.0)] * (most + 1 - len(g.table.points))),
                                        f"{most + 1} checkpoints, the board holds {most}"),
            "a gated checkpoint past the table": (lambda g: g.table.gated.append(len(g.table.points)), "gated names"),
            "a gate releasing past the table": (lambda g: g.table.gates.append(([0], [60])), "gate 2 names checkpoint 60"),
            "a third gate": (lambda g: g.table.gates.extend([([0], [1]), ([1], [2])]), "3 gates"),
            "a stroke through a missing checkpoint": (lambda g: g.stroke_checkpoints[0].append(99), "stroke 1 names"),
        }
        for case, (change, message) in cases.items():
            with self.subTest(case):
                with self.assertRaisesRegex(board_limits.TableError, rf"^capital A \(1\): .*{message}"):
                    game_tables.sources(self.families, self.with_capital_a(change))

    def test_a_family_past_the_done_flags_is_refused(self):
        families = copy.deepcopy(self.families)
        families[0]["checkpointDoneSize"] = board_limits.read_limits()["kCheckpointDoneEntries"] + 1
        with self.assertRaisesRegex(board_limits.TableError, r"^capital: checkpointDoneSize"):
            game_tables.sources(families, self.glyphs)

    def test_the_limits_are_the_boards_own(self):
        header = os.path.join(ROOT, "tracing", "glyph_limits.h")
        self.assertEqual(board_limits.read_limits(header)["kMaxCheckpoints"], 20)
        with open(os.devnull) as empty:
            with self.assertRaisesRegex(board_limits.TableError, "does not define kMaxCheckpoints"):
                board_limits.read_limits(empty.name)


if __name__ == "__main__":
    unittest.main(verbosity=1)
