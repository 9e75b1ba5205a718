"""Writes the game's generated sources for the game's families plus the shapes: the data files
of tools/assetgen with this folder's shapes* lines added, through the same generator. The
shapes take the first category no family of the game's table uses, and no seeding flag (so a
step of their own), as a family added later would.

Usage: make_tables.py REPO_ROOT OUT_DIR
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


def with_shapes(families):
    with open(os.path.join(HERE, "shapes.json")) as f:
        shapes = json.load(f)
    shapes["category"] = 1 + max(f["category"] for f in families["families"])
    families["families"].append(shapes)
    return families


def main():
    data = os.path.join(OUT, "data")
    sources = os.path.join(OUT, "tracing")
    os.makedirs(data, exist_ok=True)
    os.makedirs(sources, exist_ok=True)
    with open(os.path.join(GEN, "families.json")) as f:
        families = with_shapes(json.load(f))
    with open(os.path.join(data, "families.json"), "w") as f:
        json.dump(families, f, indent=2)
    for name, extra in (("checkpoints.txt", "shapes_checkpoints.txt"), ("glyphs.txt", "shapes_glyphs.txt")):
        with open(os.path.join(data, name), "w") as f:
            f.write(merged_text(name, extra))
    game_tables.write_all(*game_tables.read(data), out_dir=sources)


if __name__ == "__main__":
    main()
