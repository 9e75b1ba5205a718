"""Plays the shapes, a family added by data alone, in the headless player built with its table:
from the home screen's shapes button through the level screen to the board DrawShape, along
the strokes the generator made from the shapes' data. On a fresh store the launch writes the
five families' seeding exactly as the game without the shapes does, then the shapes' own step;
on a store the game seeded before the shapes existed it writes the shapes' step alone, and the
first shape opens all the same.

Usage: play_shapes.py PLAYER GAME_PLAYER DATA_DIR ASSETS_DIR REPO_ROOT
"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import unittest

PLAYER, GAME_PLAYER, DATA, ASSETS, ROOT = sys.argv[1:6]
del sys.argv[1:6]
sys.path.insert(0, os.path.join(ROOT, "tools", "assetgen"))

import glyph_geometry as geo  # noqa: E402

HEIGHT = 768  # a 1024 x 768 window: view pixels are design points with y from the top
with open(os.path.join(DATA, "families.json")) as f:
    SHAPES = next(f for f in json.load(f)["families"] if f["id"] == "shapes")
GLYPHS = {g.number: g for g in geo.read_glyphs(os.path.join(DATA, "glyphs.txt")) if g.family == "shapes"}


def view(x, y):
    return f"{x:.2f} {HEIGHT - y:.2f}"


def tap(x, y):
    return [f"down {view(x, y)}", f"up {view(x, y)}"]


def recorded_seeding():
    """The five families' launch writes as the game makes them (tests/shell keeps the record)."""
    with open(os.path.join(ROOT, "tests", "shell", "seeding_writes.txt")) as f:
        return [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]


def shapes_step():
    keys = [f"Seeded_{SHAPES['id']} true"]
    for i in range(SHAPES["glyphs"]):
        keys += [f"{SHAPES['ratingKey'] % i} 0", f"{SHAPES['lockKey'] % i} 0"]
    return keys + [f"{SHAPES['lockKey'] % 0} 1", "flush"]


# The shapes are the fourth button the home screen offers: the first free cell of its grid of
# three columns, top left (menus/home_layout.cpp).
SHAPES_BUTTON = (1024 / 6, 492)


def trace_script(number, button=SHAPES_BUTTON):
    # The cells of a grid that does not scroll: four to a row, from x = 135.
    lines = ["wait 1", *tap(*button), "wait 2.6", *tap(135 + 250 * (number - 1), 573), "wait 2.5"]
    for stroke in GLYPHS[number].strokes:
        lines.append(f"down {view(*stroke[0])}")
        lines += [f"move {view(x, y)}" for x, y in stroke[1:]]
        lines.append(f"up {view(*stroke[-1])}")
    return lines + ["wait 2"]


class Shapes(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.store = os.path.join(self.tmp.name, "progress.db")

    def tearDown(self):
        self.tmp.cleanup()

    def play(self, player, lines):
        script = os.path.join(self.tmp.name, "script.txt")
        events = os.path.join(self.tmp.name, "events.jsonl")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        run = subprocess.run([player, "--script", script, "--events", events, "--size", "1024x768",
                              "--store", self.store, "--assets", ASSETS, "--no-render", "--no-demo"],
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        with open(events) as f:
            return [json.loads(line) for line in f]

    def writes(self, log):
        return [f"{e['key']} {e['value']}" if e["kind"] == "store" else "flush"
                for e in log if e.get("kind") in ("store", "flush")]

    def trace(self, number):
        log = self.play(PLAYER, trace_script(number))
        scenes = [e["name"] for e in log if e.get("kind") == "scene"]
        self.assertEqual(scenes[:3], ["HomeScrean", "LevelScreen", "DrawShape"])
        game = [w for w in self.writes(log) if not w.startswith("Practice_") and w != "flush"]
        i = number - 1
        unlock = [f"{SHAPES['lockKey'] % (i + 1)} 1"] if number < SHAPES["glyphs"] else []
        self.assertEqual(game[-1 - len(unlock):], [f"{SHAPES['ratingKey'] % i} 3"] + unlock)
        return log

    def game_seeding(self):
        """What the game without the shapes writes on a fresh store: the five families' record
        first, then the steps of the families it added later."""
        log = self.play(GAME_PLAYER, ["wait 0.1"])
        recorded = recorded_seeding()
        self.assertEqual(self.writes(log)[:len(recorded)], recorded)
        return self.writes(log)

    def test_a_fresh_store_seeds_the_five_as_before_then_the_shapes_and_the_first_shape_plays(self):
        seeding = self.game_seeding()
        os.remove(self.store)
        log = self.play(PLAYER, ["wait 0.1"])
        self.assertEqual(self.writes(log), seeding + shapes_step())
        self.trace(1)

    def test_a_store_seeded_before_the_shapes_gets_their_step_alone_and_the_first_shape_plays(self):
        self.game_seeding()
        log = self.play(PLAYER, ["wait 0.1"])
        self.assertEqual(self.writes(log), shapes_step())
        self.trace(1)

    def test_every_shape_plays_to_three_stars(self):
        self.play(PLAYER, ["wait 0.1"])
        for number in sorted(GLYPHS):
            with self.subTest(shape=number):
                db = sqlite3.connect(self.store)
                db.execute("UPDATE kv SET value = '1' WHERE key = ?", (SHAPES["lockKey"] % (number - 1),))
                db.commit()
                db.close()
                self.trace(number)


if __name__ == "__main__":
    unittest.main(verbosity=1)
