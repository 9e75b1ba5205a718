"""Glyph checkpoint tables and stroke centre lines, read from checkpoints.txt and glyphs.txt.

Everything returned here is in design coordinates (1024 x 768, origin bottom left, y up).
"""
import math
import os

import families as fam

HERE = os.path.dirname(os.path.abspath(__file__))

# The game places each marker this far from its table point.
MARKER_OFFSET = (82.0, -30.0)
# The families that have pictures and tables: those with a board.
FAMILIES = tuple(f["id"] for f in fam.playable(fam.read_families()))
# How the tracing scene places each family's pictures: centre and scale (kx, ky).
PICTURE_CENTRE = (512.0, 482.0)
PICTURE_SCALE = {f["id"]: tuple(f["pictureScale"]) for f in fam.playable(fam.read_families())}
# The render texture that receives paint: 475 x 420 centred on (512, 475).
CANVAS = (274.5, 265.0, 749.5, 685.0)

PEN_WIDTH = 44.0      # round pen, design units
END_EXTENSION = 12.0  # a stroke runs this far past a checkpoint at its tip
DOT_HALF = 4.0        # half length of the short line a dot is drawn with
MAX_STEP = 4.0        # sample spacing of the centre lines


class Rule:
    def __init__(self, name, exactly, count, lowest, highest):
        self.name = name
        self.exactly = exactly  # finished when the hit count equals count, else reaches it
        self.count = count
        self.lowest = lowest    # per rating 0..3 the lowest in-order count, None: never
        self.highest = highest  # in-order counts above this earn no rating


class Table:
    """One glyph's line of checkpoints.txt."""
    def __init__(self, points, rule, gated, gates):
        self.points = points  # [(x, y), ...], table coordinates, table order
        self.rule = rule
        self.gated = gated    # checkpoints that start closed
        self.gates = gates    # [(condition, releases), ...], tried in order


def _rule(words):
    name, kind, count, *lowest, highest = words
    assert kind in ("at-least", "exactly") and len(lowest) == 4, words
    return Rule(name, kind == "exactly", int(count),
                [None if v == "-" else int(v) for v in lowest], int(highest))


def read_rules(path=os.path.join(HERE, "checkpoints.txt")):
    """{name: Rule}: the rating rules that checkpoints.txt names."""
    return {r.name: r for r in (_rule(line.split()[1:]) for line in open(path) if line.startswith("rule "))}


def read_checkpoint_tables(path=os.path.join(HERE, "checkpoints.txt")):
    """{(family, n): Table} in table coordinates."""
    rules, tables = {}, {}
    for line in open(path):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("rule "):
            rule = _rule(line.split()[1:])
            rules[rule.name] = rule
            continue
        body, *extras = [p.strip() for p in line.split(";")]
        head, *points = [p.strip() for p in body.split("|")]
        family, number, rule = head.split()
        gated, gates = [], []
        for extra in extras:
            word, *rest = extra.split()
            if word == "gated":
                gated = [int(v) for v in rest]
            elif word == "gate":
                cut = rest.index(">")
                gates.append(([int(v) for v in rest[:cut]], [int(v) for v in rest[cut + 1:]]))
            else:
                raise ValueError(f"{family} {number}: unknown {word!r}")
        assert len(gates) <= 2, f"{family} {number}: the board has two gate latches"
        key = (family, int(number))
        assert key not in tables, f"{key} listed twice"
        tables[key] = Table([tuple(float(v) for v in p.split()) for p in points], rules[rule],
                            gated, gates)
    return tables


def read_checkpoints(path=os.path.join(HERE, "checkpoints.txt")):
    """{(family, n): [(x, y), ...]} in table coordinates."""
    return {k: t.points for k, t in read_checkpoint_tables(path).items()}


def marker_centre(point):
    return (point[0] + MARKER_OFFSET[0], point[1] + MARKER_OFFSET[1])


class Glyph:
    def __init__(self, family, number, name, strokes, markers, stroke_checkpoints, table=None):
        self.table = table  # its Table: checkpoints, gates and rule
        self.on_lines = None  # glyph_lines.OnLines: where it sits on the writing lines
        self.family = family
        self.number = number
        self.name = name
        self.strokes = strokes  # list of polylines [(x, y), ...], design coordinates
        self.markers = markers  # marker centres, design coordinates, table order
        self.stroke_checkpoints = stroke_checkpoints  # per stroke, the checkpoints on it


def _centripetal_segment(p0, p1, p2, p3):
    """Points strictly after p1 up to and including p2 on the centripetal Catmull-Rom."""
    def knot(t, a, b):
        d = math.dist(a, b)
        return t + max(d, 1e-6) ** 0.5

    t0 = 0.0
    t1 = knot(t0, p0, p1)
    t2 = knot(t1, p1, p2)
    t3 = knot(t2, p2, p3)
    steps = max(1, math.ceil(math.dist(p1, p2) * 1.3 / MAX_STEP))
    out = []
    for i in range(1, steps + 1):
        t = t1 + (t2 - t1) * i / steps
        if i == steps:
            out.append(p2)
            break

        def lerp(a, b, ta, tb):
            w = (t - ta) / (tb - ta)
            return (a[0] + (b[0] - a[0]) * w, a[1] + (b[1] - a[1]) * w)

        a1 = lerp(p0, p1, t0, t1)
        a2 = lerp(p1, p2, t1, t2)
        a3 = lerp(p2, p3, t2, t3)
        b1 = lerp(a1, a2, t0, t2)
        b2 = lerp(a2, a3, t1, t3)
        out.append(lerp(b1, b2, t1, t2))
    return out


def smooth_piece(points):
    """A smooth curve through every point of the piece."""
    if len(points) == 1:
        return list(points)
    ext = [(2 * points[0][0] - points[1][0], 2 * points[0][1] - points[1][1])]
    ext += points
    ext.append((2 * points[-1][0] - points[-2][0], 2 * points[-1][1] - points[-2][1]))
    out = [points[0]]
    for i in range(1, len(ext) - 2):
        out += _centripetal_segment(ext[i - 1], ext[i], ext[i + 1], ext[i + 2])
    return out


def _extend(line, at_start):
    """Lengthens a polyline straight along its tangent at one end."""
    if at_start:
        tip, inner = line[0], _point_back(line, 0)
    else:
        tip, inner = line[-1], _point_back(line, len(line) - 1)
    d = math.dist(tip, inner)
    ux, uy = (tip[0] - inner[0]) / d, (tip[1] - inner[1]) / d
    steps = max(1, math.ceil(END_EXTENSION / MAX_STEP))
    added = [(tip[0] + ux * END_EXTENSION * i / steps, tip[1] + uy * END_EXTENSION * i / steps)
             for i in range(1, steps + 1)]
    return (added[::-1] + line) if at_start else (line + added)


def _point_back(line, index, distance=8.0):
    """A point about `distance` along the line from line[index], for a stable tangent."""
    step = 1 if index == 0 else -1
    i = index
    while 0 <= i + step < len(line) and math.dist(line[index], line[i]) < distance:
        i += step
    return line[i]


def build_stroke(tokens, table):
    """One stroke's polyline from its tokens (see glyphs.txt)."""
    if tokens and tokens[-1] == ".":
        x, y = marker_centre(table[int(tokens[0])])
        return [(x, y + DOT_HALF), (x, y), (x, y - DOT_HALF)]
    pieces, current = [], []
    for tok in tokens:
        if tok == "/":
            pieces.append(current)
            current = [current[-1]]
        elif "," in tok:
            x, y = (float(v) for v in tok.split(","))
            current.append(marker_centre((x, y)))
        else:
            current.append(marker_centre(table[int(tok)]))
    pieces.append(current)
    line = []
    for piece in pieces:
        curve = smooth_piece(piece)
        line += curve if not line else curve[1:]
    if "," not in tokens[0]:
        line = _extend(line, at_start=True)
    if "," not in tokens[-1]:
        line = _extend(line, at_start=False)
    return line


def read_glyphs(path=os.path.join(HERE, "glyphs.txt"), tables=None):
    tables = tables or read_checkpoint_tables(os.path.join(os.path.dirname(path), "checkpoints.txt"))
    glyphs = []
    for line in open(path):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        head, body = line.split(":", 1)
        family, number, name = head.split()
        full = tables[(family, int(number))]
        table = full.points
        tokens = [s.split() for s in body.split("|")]
        strokes = [build_stroke(t, table) for t in tokens]
        checkpoints = [[int(tok) for tok in t if tok.isdigit()] for t in tokens]
        glyphs.append(Glyph(family, int(number), name, strokes,
                            [marker_centre(p) for p in table], checkpoints, full))
    return glyphs


def write_strokes(glyphs, path):
    with open(path, "w") as f:
        f.write("# Stroke centre lines of every glyph in the taught order, generated by\n"
                "# tools/assetgen/make-assets from glyphs.txt and checkpoints.txt.\n"
                "# <family> <alphabetCNT> | x y x y ... | x y ... (one group per stroke),\n"
                "# design coordinates: 1024 x 768 frame, origin bottom left, y up.\n")
        for g in glyphs:
            groups = [" ".join(f"{x:.2f} {y:.2f}" for x, y in s) for s in g.strokes]
            f.write(f"# {g.family} {g.name}\n{g.family} {g.number} | " + " | ".join(groups) + "\n")
