"""Where each glyph sits on the writing lines, so that a word board can set glyphs side by side
at their true sizes: its letter unit (design units per letter unit; the baseline is y = 0, the
midline y = 10, the top line y = 20, the descender line y = -10) and the design point of its
origin (x = 0 on the baseline). A word board maps each glyph's tables and pictures with one
move and one scale from these two numbers.

The glyphs drawn from shapes files know this from their letter units (line_glyphs). The print
tables were each drawn to fill the board, so their families say in families.json how far each
glyph reaches on the lines ("onLines": bottom and top in letter units, per label, "*" for the
rest); its strokes' height over that reach is its unit, and its ink's left edge is x = 0.
"""
from collections import namedtuple

OnLines = namedtuple("OnLines", "unit origin")


def reach(family, label):
    """(bottom, top) in letter units that the family gives the glyph of this label."""
    table = family["onLines"]
    bottom, top = table.get(label, table["*"])
    assert top > bottom, f"{family['id']} {label}: onLines must rise"
    return bottom, top


def from_strokes(strokes, bottom, top):
    xs = [p[0] for line in strokes for p in line]
    ys = [p[1] for line in strokes for p in line]
    unit = (max(ys) - min(ys)) / (top - bottom)
    return OnLines(round(unit, 4), (round(min(xs), 2), round(min(ys) - bottom * unit, 2)))


def add_to(families, glyphs):
    """Gives every glyph of a print-table family its place on the lines (glyph.on_lines)."""
    by_id = {f["id"]: f for f in families}
    for g in glyphs:
        family = by_id.get(g.family)
        if getattr(g, "on_lines", None) is None and family and "onLines" in family:
            labels = family["labels"]
            g.on_lines = from_strokes(g.strokes, *reach(family, labels[g.number - 1]))
    return glyphs
