"""Plays the first tally mark to three stars in the headless player built with the fourth
family's table: from the home screen's tally button through the level screen to the board
DrawTally, along the strokes the generator made from the tally data.

Usage: play_fourth_family.py PLAYER DATA_DIR ASSETS_DIR REPO_ROOT
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

PLAYER, DATA, ASSETS, ROOT = sys.argv[1:5]
del sys.argv[1:5]
sys.path.insert(0, os.path.join(ROOT, "tools", "assetgen"))

import glyph_geometry as geo  # noqa: E402

HEIGHT = 768  # a 1024 x 768 window: view pixels are design points with y from the top


def view(x, y):
    return f"{x:.2f} {HEIGHT - y:.2f}"


def tap(x, y):
    return [f"down {view(x, y)}", f"up {view(x, y)}"]


def trace_script(glyph):
    with open(os.path.join(DATA, "families.json")) as f:
        tally = next(f for f in json.load(f)["families"] if f["id"] == "tally")
    lines = ["wait 1", *tap(*tally["homeButton"]["at"]), "wait 2.6",
             # the first cell of a grid that does not scroll
             *tap(135, 573), "wait 2.5"]
    for stroke in glyph.strokes:
        lines.append(f"down {view(*stroke[0])}")
        lines += [f"move {view(x, y)}" for x, y in stroke[1:]]
        lines.append(f"up {view(*stroke[-1])}")
    return lines + ["wait 2"]


class FourthFamily(unittest.TestCase):
    def test_a_tally_mark_plays_to_three_stars(self):
        glyph = next(g for g in geo.read_glyphs(os.path.join(DATA, "glyphs.txt"))
                     if (g.family, g.number) == ("tally", 1))
        with tempfile.TemporaryDirectory() as tmp:
            script = os.path.join(tmp, "script.txt")
            events = os.path.join(tmp, "events.jsonl")
            with open(script, "w") as f:
                f.write("\n".join(trace_script(glyph)) + "\n")
            run = subprocess.run([PLAYER, "--script", script, "--events", events, "--size", "1024x768",
                                  "--assets", ASSETS, "--no-render", "--no-demo"],
                                 capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            with open(events) as f:
                log = [json.loads(line) for line in f]
        scenes = [e["name"] for e in log if e.get("kind") == "scene"]
        self.assertEqual(scenes[:3], ["HomeScrean", "LevelScreen", "DrawTally"])
        writes = [(e["key"], e["value"]) for e in log if e.get("kind") == "store"]
        self.assertIn(("Tally_Lock_0", "1"), writes)  # seeded with the others
        # The practice keys go with the rating, under the family's id.
        game = [w for w in writes if not w[0].startswith("Practice_")]
        self.assertEqual(game[-2:], [("StarRating_Tally_0", "3"), ("Tally_Lock_1", "1")])
        self.assertIn(("Practice_tally_0_Attempts", "1"), writes)
        self.assertIn(("Practice_tally_0_Best", "3"), writes)


if __name__ == "__main__":
    unittest.main(verbosity=1)
