"""Writes strokes.txt and the glyph pictures."""
import os
import sys

import glyph_geometry as geo
import glyph_pictures as gp


def main(assets_dir):
    glyphs = geo.read_glyphs()
    geo.write_strokes(glyphs, os.path.join(geo.HERE, "strokes.txt"))
    gp.write_all(glyphs, assets_dir)
    return glyphs


if __name__ == "__main__":
    main(sys.argv[1])
