"""Writes the game's generated sources for the game's families plus the tally marks: the data
files of tools/assetgen with this folder's tally_* lines added, through the same generator.

Usage: make_fourth_family.py REPO_ROOT OUT_DIR
Writes OUT_DIR/data/ (the merged data files) and OUT_DIR/tracing/ (the generated sources).
"""
import json
import os
import sys

ROOT, OUT = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
GEN = os.path.join(ROOT, "tools", "assetgen")
sys.path.insert(0, GEN)

import game_tables  # noqa: E402


def merged_text(name, extra):
    with open(os.path.join(GEN, name)) as a, open(os.path.join(HERE, extra)) as b:
        return a.read().rstrip("\n") + "\n" + b.read()


def main():
    data = os.path.join(OUT, "data")
    sources = os.path.join(OUT, "tracing")
    os.makedirs(data, exist_ok=True)
    os.makedirs(sources, exist_ok=True)
    with open(os.path.join(GEN, "families.json")) as f:
        families = json.load(f)
    with open(os.path.join(HERE, "tally.json")) as f:
        families["families"].append(json.load(f))
    with open(os.path.join(data, "families.json"), "w") as f:
        json.dump(families, f, indent=2)
    for name, extra in (("checkpoints.txt", "tally_checkpoints.txt"), ("glyphs.txt", "tally_glyphs.txt")):
        with open(os.path.join(data, name), "w") as f:
            f.write(merged_text(name, extra))
    game_tables.write_all(*game_tables.read(data), sources)


if __name__ == "__main__":
    main()
