"""Regenerates every picture into the assets folder, and strokes.txt with the game's
family table and glyph tables (generated/family_table.cpp, generated/<family>.cpp)."""
import os
import sys

import board_pictures
import child_pictures
import families as fam
import make_glyphs


def main(assets_dir, docs_dir=None):
    os.makedirs(assets_dir, exist_ok=True)
    glyphs, shaped = make_glyphs.main(assets_dir)
    board_pictures.write_all(assets_dir)
    child_pictures.write_all(assets_dir)
    try:
        import ui_pictures
        ui_pictures.write_all(assets_dir)
    except ImportError:
        pass
    if docs_dir:
        import contact_sheet
        contact_sheet.write_all(glyphs, assets_dir, docs_dir)
        sheets = {}
        for f in fam.playable(fam.read_families()):
            if f.get("contactSheet"):
                sheets.setdefault(f["contactSheet"], []).append(f["id"])
        for name, ids in sheets.items():
            contact_sheet.glyph_sheet([g for g in shaped if g.family in ids], os.path.join(docs_dir, name))


if __name__ == "__main__":
    main(*sys.argv[1:])
