"""Writes strokes.txt, the game's family table and glyph tables, and the glyph pictures."""
import os
import sys

import families as fam
import glyph_geometry as geo
import glyph_pictures as gp
import game_tables


def main(assets_dir):
    glyphs = geo.read_glyphs()
    geo.write_strokes(glyphs, os.path.join(geo.HERE, "strokes.txt"))
    game_tables.write_all(fam.read_families(), glyphs)
    gp.write_all(glyphs, assets_dir)
    return glyphs


if __name__ == "__main__":
    main(sys.argv[1])
