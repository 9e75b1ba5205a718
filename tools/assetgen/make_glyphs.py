"""Writes strokes.txt, the game's family table and glyph tables, and the glyph pictures, of the
print glyphs (glyphs.txt, checkpoints.txt) and the families drawn from centre lines (their
shapes files: the cursive letters, the print models)."""
import os
import sys

import families as fam
import game_tables
import glyph_geometry as geo
import glyph_pictures as gp
import line_glyphs


def main(assets_dir):
    """The print glyphs, then the ones drawn from centre lines; returns both lists."""
    families = fam.read_families()
    glyphs = geo.read_glyphs()
    shaped = line_glyphs.read_glyphs(families)
    for g in shaped:
        problems = line_glyphs.check(g)
        if problems:
            raise SystemExit(f"{g.family} {g.name}: " + "; ".join(problems))
    geo.write_strokes(glyphs + shaped, os.path.join(geo.HERE, "strokes.txt"))
    line_glyphs.write_checkpoints(families, shaped)
    game_tables.write_all(families, glyphs + shaped)
    gp.write_all(glyphs + shaped, assets_dir)
    return glyphs, shaped


if __name__ == "__main__":
    main(sys.argv[1])
