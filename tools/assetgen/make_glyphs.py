"""Writes strokes.txt, the game's centre-line tables and the glyph pictures."""
import os
import sys

import cursive_glyphs
import cursive_tables
import glyph_geometry as geo
import glyph_pictures as gp
import stroke_tables


def main(assets_dir):
    """The print glyphs, then the cursive ones; returns both lists."""
    glyphs = geo.read_glyphs()
    cursive = cursive_glyphs.read_glyphs()
    for g in cursive:
        problems = cursive_glyphs.check(g)
        if problems:
            raise SystemExit(f"cursive {g.name}: " + "; ".join(problems))
    geo.write_strokes(glyphs + cursive, os.path.join(geo.HERE, "strokes.txt"))
    cursive_glyphs.write_checkpoints(cursive)
    stroke_tables.write_all(glyphs + cursive)
    cursive_tables.write_all(cursive)
    gp.write_all(glyphs + cursive, assets_dir)
    return glyphs, cursive


if __name__ == "__main__":
    main(sys.argv[1])
