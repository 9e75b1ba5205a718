"""The game's generated sources are what the asset generator writes from its data files today:
the family table from families.json, each family's checkpoint and centre-line tables from
checkpoints.txt and glyphs.txt.
A data change without `make assets` fails here.

Usage: check_generated.py REPO_ROOT
"""
import os
import sys
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else "."
sys.path.insert(0, os.path.join(ROOT, "tools", "assetgen"))

import game_tables  # noqa: E402

TRACING = os.path.join(ROOT, "tracing")


def committed(name):
    with open(os.path.join(TRACING, name)) as f:
        return f.read()


class GeneratedSources(unittest.TestCase):
    def test_compiled_tables_are_written_from_the_data_files(self):
        expected = game_tables.sources(*game_tables.read())
        self.assertIn("family_table.cpp", expected)
        for name, text in expected.items():
            with self.subTest(file=name):
                self.assertEqual(committed(name), text, f"tracing/{name} is not what make assets writes")


if __name__ == "__main__":
    unittest.main(verbosity=1)
