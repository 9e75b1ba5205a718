"""Checks that the glyph data and pictures agree with each other and with the layout.

Usage: check_glyphs.py REPO_ROOT
"""
import json
import math
import os
import sys
import unittest

import cairo
import numpy as np

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else "."
GEN = os.path.join(ROOT, "tools", "assetgen")
ASSETS = os.path.join(ROOT, "assets")

MARKER_OFFSET = (82.0, -30.0)
CENTRE = (512.0, 482.0)
CANVAS = (274.5, 265.0, 749.5, 685.0)
# Names, scales and sizes of the families that have pictures, from the one family list.
with open(os.path.join(GEN, "families.json")) as _f:
    _PLAYABLE = [f for f in json.load(_f)["families"] if f.get("board")]
SCALE = {f["id"]: tuple(f["pictureScale"]) for f in _PLAYABLE}
FILL = {f["id"]: f["fillPicture"] for f in _PLAYABLE}
OUTLINE = {f["id"]: f["outlinePicture"] for f in _PLAYABLE}
ARROWS = {f["id"]: f["arrowPicture"] for f in _PLAYABLE}
COUNT = {f["id"]: f["glyphs"] for f in _PLAYABLE}
CELL_PICTURES = {f["id"]: f["cellPictures"] for f in _PLAYABLE if "cellPictures" in f}
# The families drawn from centre lines, and the files their derived tables are written to.
SHAPED = {f["id"] for f in _PLAYABLE if f.get("shapes")}
DERIVED_TABLES = sorted({os.path.splitext(f["shapes"])[0] + "_checkpoints.txt" for f in _PLAYABLE if f.get("shapes")})

# (points, sum of x, sum of y) per glyph, counted from the printed tables by hand-independent
# means, so a slip in checkpoints.txt shows up here.
TABLE_FIGURES = {
    "capital": [(10, 4270, 5072), (10, 4159, 5079), (10, 4172, 5071), (10, 4082, 5196),
                (10, 4022, 5152), (10, 4104, 5655), (10, 4313, 5114), (10, 4274, 5159),
                (4, 1713, 2052), (7, 3263, 3334), (10, 4125, 5169), (7, 2737, 3126),
                (12, 5197, 6065), (10, 4177, 5154), (10, 4218, 5051), (10, 4081, 5558),
                (10, 4279, 5038), (10, 4113, 5251), (10, 4291, 5175), (7, 3011, 3957),
                (7, 2983, 3543), (7, 3005, 3730), (10, 4452, 5325), (10, 4337, 5180),
                (7, 2965, 3878), (10, 4234, 4947)],
    "small": [(10, 4431, 5175), (10, 4249, 4866), (10, 4169, 5056), (10, 4383, 4896),
              (10, 4339, 5006), (6, 2525, 3284), (10, 4366, 5302), (10, 4178, 5032),
              (4, 1698, 2045), (5, 2216, 2534), (10, 4116, 4942), (4, 1692, 2042),
              (10, 4124, 5172), (10, 4442, 5242), (10, 4370, 5150), (10, 4177, 5422),
              (10, 4427, 5286), (6, 2452, 3319), (10, 4371, 5091), (7, 3005, 3427),
              (10, 4253, 4948), (7, 2970, 3709), (10, 4411, 5299), (10, 4333, 5183),
              (7, 2974, 3675), (10, 4254, 5005)],
    "number": [(10, 4428, 5174), (5, 2231, 2543), (10, 4464, 5010), (10, 4622, 5058),
               (10, 4456, 4895), (10, 4233, 5108), (10, 4321, 5045), (10, 4422, 5595),
               (10, 4301, 4843), (10, 4429, 5008), (12, 4939, 6153)],
}
# A few points that the sums cannot pin down (order within a glyph).
SPOT_POINTS = {("capital", 23, 0): (231, 660), ("small", 9, 3): (425, 668),
               ("small", 10, 4): (453, 683), ("number", 11, 11): (569, 609),
               ("capital", 17, 0): (429, 690), ("number", 4, 7): (489, 334)}


def read_records(path):
    """{(family, n): [[numbers of group 1], [numbers of group 2], ...]}"""
    records = {}
    with open(path) as f:
        lines = f.readlines()
    for line in lines:
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        head, *groups = line.split("|")
        family, number = head.split()
        key = (family, int(number))
        assert key not in records, f"{key} listed twice in {path}"
        records[key] = [[float(v) for v in g.split()] for g in groups]
    return records


def read_checkpoint_points(path):
    """{(family, n): [(x, y), ...]}: the points of each glyph line of checkpoints.txt, without
    its rule, gated checkpoints and gates."""
    tables = {}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#") or line.startswith("rule "):
                continue
            head, *groups = line.split(";")[0].split("|")
            family, number, _rule = head.split()
            key = (family, int(number))
            assert key not in tables, f"{key} listed twice in {path}"
            tables[key] = [[float(v) for v in g.split()] for g in groups]
    return tables


def load_alpha(name):
    surface = cairo.ImageSurface.create_from_png(os.path.join(ASSETS, name))
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)
    return data[:, : w * 4].reshape(h, w, 4)[:, :, 3].copy()  # ARGB32 little endian: A last


def shift_or(mask, r):
    """Square dilation by r pixels."""
    out = mask.copy()
    h, w = mask.shape
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            src = mask[max(0, -dy): h - max(0, dy), max(0, -dx): w - max(0, dx)]
            out[max(0, dy): h - max(0, -dy), max(0, dx): w - max(0, -dx)] |= src
    return out


def erode(mask, r):
    return ~shift_or(~mask, r)


def to_pixel(family, x, y, shape):
    kx, ky = SCALE[family]
    h, w = shape
    return (x - CENTRE[0]) / kx + w / 2, h / 2 - (y - CENTRE[1]) / ky


def project(line, p):
    """(distance, arc length) of p's nearest point on each segment of the polyline."""
    out, acc = [], 0.0
    for a, b in zip(line, line[1:]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        seg = math.hypot(dx, dy)
        t = 0.0 if seg == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / seg ** 2))
        out.append((math.hypot(a[0] + t * dx - p[0], a[1] + t * dy - p[1]), acc + t * seg))
        acc += seg
    return out


class GlyphData(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tables = read_checkpoint_points(os.path.join(GEN, "checkpoints.txt"))
        # The tables derived from centre lines (the cursive letters, the print models), in the
        # same form.
        cls.line_tables = {}
        for name in DERIVED_TABLES:
            cls.line_tables.update(read_checkpoint_points(os.path.join(GEN, name)))
        raw = read_records(os.path.join(GEN, "strokes.txt"))
        cls.strokes = {k: [list(zip(g[0::2], g[1::2])) for g in v] for k, v in raw.items()}
        cls.glyphs = [(f, n) for f in COUNT for n in range(1, COUNT[f] + 1)]
        cls.from_lines = [key for key in cls.glyphs if key in cls.line_tables]
        cls.print_glyphs = [key for key in cls.glyphs if key not in cls.line_tables]

    def markers(self, key):
        table = self.tables[key] if key in self.tables else self.line_tables[key]
        return [(p[0] + MARKER_OFFSET[0], p[1] + MARKER_OFFSET[1]) for p in table]

    def test_tables_match_independent_figures(self):
        self.assertEqual(sorted(self.tables), sorted(self.print_glyphs))
        for family, figures in TABLE_FIGURES.items():
            for n, (count, sx, sy) in enumerate(figures, start=1):
                points = self.tables[(family, n)]
                with self.subTest(glyph=(family, n)):
                    self.assertTrue(all(len(p) == 2 for p in points))
                    self.assertEqual((len(points), sum(p[0] for p in points),
                                      sum(p[1] for p in points)), (count, sx, sy))
        for (family, n, i), point in SPOT_POINTS.items():
            self.assertEqual(tuple(self.tables[(family, n)][i]), point, (family, n, i))

    def test_line_tables_have_the_print_tables_density(self):
        self.assertEqual(len(self.from_lines), sum(COUNT[f] for f in SHAPED))
        self.assertGreaterEqual(len(self.from_lines), 52)
        for key in self.from_lines:
            points = self.line_tables[key]
            with self.subTest(glyph=key):
                self.assertIn(len(points), (4, 5, 7, 10, 12))
                strokes = self.strokes[key]
                length = sum(math.dist(a, b) for line in strokes for a, b in zip(line, line[1:]))
                # The print letters have a checkpoint every 51 to 137 units of stroke; the
                # letters drawn from centre lines are longer for their loops and retraces, which carry none.
                self.assertTrue(50 <= length / len(points) <= 170, length / len(points))
                for s, line in enumerate(strokes):
                    self.assertTrue(any(min(d for d, _ in project(line, m)) <= 1.0
                                        for m in self.markers(key)), f"stroke {s + 1} without a checkpoint")

    def test_cell_pictures_are_the_glyphs_in_black(self):
        for family, n in self.from_lines:
            alpha = load_alpha(CELL_PICTURES[family] % n)
            with self.subTest(glyph=(family, n)):
                self.assertGreater(int((alpha > 200).sum()), 500)
                self.assertEqual(int(alpha[0].max()), 0, "the letter is cut at the top")

    def test_strokes_are_dense_polylines_in_every_glyph(self):
        self.assertEqual(sorted(self.strokes), sorted(self.glyphs))
        for key, strokes in self.strokes.items():
            for s, line in enumerate(strokes):
                with self.subTest(glyph=key, stroke=s + 1):
                    self.assertGreaterEqual(len(line), 2)
                    steps = [math.dist(a, b) for a, b in zip(line, line[1:])]
                    self.assertLessEqual(max(steps), 6.0)

    def test_markers_lie_on_the_strokes_in_table_order(self):
        for key in self.glyphs:
            strokes = self.strokes[key]
            position = (0, -1.0)  # (stroke index, arc length) of the previous marker
            for i, m in enumerate(self.markers(key)):
                found = None
                for s in range(position[0], len(strokes)):
                    for dist, arc in project(strokes[s], m):
                        if dist <= 1.0 and (s > position[0] or arc > position[1]):
                            found = (s, arc)
                            break
                    if found:
                        break
                with self.subTest(glyph=key, checkpoint=i):
                    self.assertIsNotNone(found, f"marker {m} not on the strokes after the previous one")
                if found:
                    position = found

    def test_fill_covers_markers_and_stays_in_the_canvas(self):
        for family, n in self.glyphs:
            alpha = load_alpha(FILL[family] % n)
            h, w = alpha.shape
            with self.subTest(glyph=(family, n)):
                for m in self.markers((family, n)):
                    px, py = to_pixel(family, *m, alpha.shape)
                    self.assertGreater(alpha[int(py), int(px)], 200, f"marker {m} outside the fill")
                # design position of every pixel centre
                kx, ky = SCALE[family]
                xs = (np.arange(w) + 0.5 - w / 2) * kx + CENTRE[0]
                ys = (h / 2 - np.arange(h) - 0.5) * ky + CENTRE[1]
                inside = ((xs >= CANVAS[0]) & (xs <= CANVAS[2]))[None, :] & \
                         ((ys >= CANVAS[1]) & (ys <= CANVAS[3]))[:, None]
                self.assertEqual(int(alpha[~inside].max(initial=0)), 0, "fill outside the canvas")

    def test_outline_hugs_the_fill_and_arrows_fill_the_hole(self):
        for family, n in self.glyphs:
            fill = load_alpha(FILL[family] % n) > 127
            outline = load_alpha(OUTLINE[family] % n) > 127
            arrows = load_alpha(ARROWS[family] % n)
            with self.subTest(glyph=(family, n)):
                self.assertEqual(fill.shape, outline.shape)
                self.assertEqual(fill.shape, arrows.shape)
                # Only the tips of acute notches between two strokes (a V's crotch) may
                # reach a few pixels deep; anywhere else the inside stays clear.
                # A letter drawn from centre lines has more of them: two where a loop crosses its own stroke.
                notches = 48 if (family, n) in self.line_tables else 8
                self.assertLessEqual(int((outline & erode(fill, 3)).sum()), notches,
                                     "outline inside the shape")
                self.assertFalse((outline & ~shift_or(fill, 8)).any(), "outline away from the shape")
                edge = fill & ~erode(fill, 1)
                self.assertFalse((edge & ~shift_or(outline, 2)).any(), "fill edge without outline")
                self.assertGreaterEqual(int(arrows[fill].min()), 200, "hole shows through the arrows")


if __name__ == "__main__":
    unittest.main(verbosity=1)
