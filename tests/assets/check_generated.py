"""The game's generated sources are what the asset generator writes from its data files today:
the family table from families.json, the centre-line tables from glyphs.txt and checkpoints.txt.
A data change without `make assets` fails here.

Usage: check_generated.py REPO_ROOT
"""
import os
import sys
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else "."
sys.path.insert(0, os.path.join(ROOT, "tools", "assetgen"))

import families  # noqa: E402
import glyph_geometry as geo  # noqa: E402
import stroke_tables  # noqa: E402

TRACING = os.path.join(ROOT, "tracing")


def committed(name):
    with open(os.path.join(TRACING, name)) as f:
        return f.read()


class GeneratedSources(unittest.TestCase):
    def test_family_table_is_written_from_the_family_list(self):
        expected = families.family_table_source(families.read_families())
        self.assertEqual(committed("family_table.cpp"), expected)

    def test_centre_line_tables_are_written_from_the_glyph_data(self):
        glyphs = geo.read_glyphs()
        for family, (file_name, function, title) in stroke_tables.FILES.items():
            mine = sorted((g for g in glyphs if g.family == family), key=lambda g: g.number)
            with self.subTest(family=family):
                self.assertEqual(committed(file_name),
                                 stroke_tables._family_source(family, mine, function, title))


if __name__ == "__main__":
    unittest.main(verbosity=1)
