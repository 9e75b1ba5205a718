"""Writes strokes.txt, the game's family table and glyph tables, and the glyph pictures, of the
print glyphs (glyphs.txt, checkpoints.txt) and the cursive letters (cursive.txt)."""
import os
import sys

import cursive_glyphs
import families as fam
import glyph_geometry as geo
import glyph_pictures as gp
import game_tables


def main(assets_dir):
    """The print glyphs, then the cursive ones; returns both lists."""
    glyphs = geo.read_glyphs()
    cursive = cursive_glyphs.read_glyphs()
    for g in cursive:
        problems = cursive_glyphs.check(g)
        if problems:
            raise SystemExit(f"{g.family} {g.name}: " + "; ".join(problems))
    geo.write_strokes(glyphs + cursive, os.path.join(geo.HERE, "strokes.txt"))
    cursive_glyphs.write_checkpoints(cursive)
    game_tables.write_all(fam.read_families(), glyphs + cursive)
    gp.write_all(glyphs + cursive, assets_dir)
    return glyphs, cursive


if __name__ == "__main__":
    main(sys.argv[1])
