"""The game's generated sources are what the asset generator writes from its data files today:
the family table from families.json, each family's checkpoint and centre-line tables from
checkpoints.txt and glyphs.txt.
A data change without `make assets` fails here; and the family list the generator accepts.

Usage: check_generated.py REPO_ROOT
"""
import json
import os
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else "."
sys.path.insert(0, os.path.join(ROOT, "tools", "assetgen"))

import families as fam  # noqa: E402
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


class FamilyList(unittest.TestCase):
    """What the generator accepts in families.json: a later family on a seeding step of its
    own, never on one of the two that shipped first, and no category twice."""

    def read_with(self, newcomer):
        with open(os.path.join(ROOT, "tools", "assetgen", "families.json")) as f:
            data = json.load(f)
        base = next(f for f in data["families"] if f["id"] == "number")
        used = [f["category"] for f in data["families"]]
        entry = {**base, "id": "shapes", "category": max(used) + 1}
        entry.pop("seeding")
        entry.update({k: v for k, v in newcomer.items() if v is not None})
        data["families"].append(entry)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "families.json")
            with open(path, "w") as f:
                json.dump(data, f)
            return fam.read_families(path)

    def test_a_later_family_is_seeded_by_a_step_of_its_own(self):
        families = self.read_with({"seeding": None})
        self.assertEqual(fam.seeding_flag(families[-1]), "Seeded_shapes")
        self.assertEqual([fam.seeding_flag(f) for f in families[:-1]].count("Seeded_shapes"), 0)

    def test_the_steps_that_shipped_take_no_family_and_categories_stay_apart(self):
        for case, newcomer in (("a shipped step", {"seeding": "FirstTimeRunApp"}),
                               ("the other shipped step", {"seeding": "SecondTimeRunApp"}),
                               ("a flag that is no plain key", {"seeding": "Seeded shapes!"}),
                               ("a category taken", {"seeding": None, "category": 1})):
            with self.subTest(case):
                with self.assertRaises(AssertionError):
                    self.read_with(newcomer)


if __name__ == "__main__":
    unittest.main(verbosity=1)
