"""Writes strokes.txt, the game's family table and centre-line tables, and the glyph pictures."""
import os
import sys

import families as fam
import glyph_geometry as geo
import glyph_pictures as gp
import stroke_tables


def main(assets_dir):
    glyphs = geo.read_glyphs()
    geo.write_strokes(glyphs, os.path.join(geo.HERE, "strokes.txt"))
    stroke_tables.write_all(glyphs)
    fam.write_family_table(fam.read_families(), os.path.join(geo.HERE, "..", "..", "tracing"))
    gp.write_all(glyphs, assets_dir)
    return glyphs


if __name__ == "__main__":
    main(sys.argv[1])
