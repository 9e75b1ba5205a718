"""The families drawn as centre lines in letter units (a family's "shapes" file in families.json:
the cursive letters, the print models), slanted as the family says and fitted to the board,
with checkpoints and gates derived from the lines.

Checkpoints are spread along the strokes in the taught order at about the spacing of the
print tables, on stretches that no earlier part of the letter passes over (a finger going
round a loop or back down a retrace must not take a later checkpoint early). Where a letter
leaves no such stretch, the checkpoint is gated until the one before it has been hit, as the
print tables gate A's crossbar. A model of the board's hit test, the same as the game's,
checks every letter in the taught order with the finger held to either side of the line.
"""
import math
import os

import glyph_geometry as geo

HERE = geo.HERE
FIT = (312.0, 300.0, 712.0, 652.0)  # where centre lines may run, so the pen stays in the canvas
UNIT_CAP = 22.0       # design units per letter unit at most (x-height 220)

HALF_BOX = 30.0        # the marker's hit box: 60 design units square
FINGER = (7.5, 15.0)   # a finger here paints on the line (the board's brush offset)
OFF_LINE = 12.0        # how far to either side of the line a finger may stray
END_MARGIN = 22.0      # checkpoints keep this far from a stroke's ends
MIN_APART = 72.0       # along the path, between two checkpoints
# The count a letter gets from its total length: the shortest (a print i, a 1) as few as the
# print tables give theirs.
SPACING = {4: 0, 5: 340.0, 7: 400.0, 10: 700.0, 12: 1250.0}

# The print tables' rating rule for each checkpoint count a letter may get.
RULE_NAMES = {4: "all4-pass3", 5: "all5-pass3", 7: "seven", 10: "ten", 12: "twelve"}


def _rules():
    rules = geo.read_rules()
    return {n: rules[name] for n, name in RULE_NAMES.items()}


RULES = _rules()


def read_letters(path):
    """[(shape set, alphabetCNT, name, strokes)]: the lines of a shapes file."""
    letters = []
    for line in open(path):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        head, body = line.split(":", 1)
        shape_set, number, name = head.split()
        letters.append((shape_set, int(number), name, [s.split() for s in body.split("|")]))
    return letters


def _control_points(tokens, transform):
    """The stroke's pieces (split at sharp turns) in design units, or a dot."""
    if tokens[-1] == ".":
        return None, transform(*map(float, tokens[0].split(",")))
    pieces, current = [], []
    for tok in tokens:
        if tok == "/":
            pieces.append(current)
            current = [current[-1]]
        else:
            current.append(transform(*map(float, tok.split(","))))
    pieces.append(current)
    return pieces, None


def _line(tokens, transform):
    pieces, dot = _control_points(tokens, transform)
    if dot:
        x, y = dot
        return [(x, y + geo.DOT_HALF), (x, y), (x, y - geo.DOT_HALF)]
    line = []
    for piece in pieces:
        curve = geo.smooth_piece(piece)
        line += curve if not line else curve[1:]
    return line


def _fit(stroke_tokens, slant):
    """The letter's scale (design units per letter unit) and the map from letter units to
    design coordinates that slants it and centres it on the board."""
    trial = lambda x, y: ((x + slant * y) * 20.0, y * 20.0)
    lines = [_line(t, trial) for t in stroke_tokens]
    xs = [p[0] for l in lines for p in l]
    ys = [p[1] for l in lines for p in l]
    w, h = (max(xs) - min(xs)) / 20.0, (max(ys) - min(ys)) / 20.0
    # An upright straight line (the number 1) has no width to fit.
    scale = min((FIT[2] - FIT[0]) / w if w else UNIT_CAP, (FIT[3] - FIT[1]) / h, UNIT_CAP)
    cx = (max(xs) + min(xs)) / 40.0
    cy = (max(ys) + min(ys)) / 40.0
    mid_x, mid_y = (FIT[0] + FIT[2]) / 2, (FIT[1] + FIT[3]) / 2

    def place(x, y):
        return (mid_x + ((x + slant * y) - cx) * scale, mid_y + (y - cy) * scale)

    return scale, place


def fitted_strokes(stroke_tokens, slant):
    """Slants the letter (x grows by `slant` per unit of height), then scales it (one scale
    for both axes) and centres it on the board; returns the strokes as polylines in design
    coordinates."""
    _, place = _fit(stroke_tokens, slant)
    lines = [_line(t, place) for t in stroke_tokens]
    # strokes.txt keeps hundredths: work on what the game and the tests read back.
    return [[(round(x, 2), round(y, 2)) for x, y in l] for l in lines]


def on_lines(stroke_tokens, slant):
    """Where the fitted letter sits on the writing lines: its letter unit in design units
    and the design point of its origin (x = 0 on the baseline)."""
    import glyph_lines
    scale, place = _fit(stroke_tokens, slant)
    x, y = place(0.0, 0.0)
    return glyph_lines.OnLines(round(scale, 4), (round(x, 2), round(y, 2)))


# -- the board's hit test ------------------------------------------------------------------

def _normal(line, i):
    a, c = line[max(i - 1, 0)], line[min(i + 1, len(line) - 1)]
    dx, dy = c[0] - a[0], c[1] - a[1]
    d = math.hypot(dx, dy)
    return (-dy / d, dx / d) if d > 0 else (0.0, 0.0)


def finger_path(line, off):
    return [(p[0] + FINGER[0] + n[0] * off, p[1] + FINGER[1] + n[1] * off)
            for p, n in ((p, _normal(line, i)) for i, p in enumerate(line))]


def play(glyph, strokes, off=0.0, half=HALF_BOX):
    """The hits of a finger that follows `strokes` (down, a move per point, up), with the
    game's checkpoint test, gates and completion rule. Returns (finished, hits)."""
    table = glyph.table
    markers = [geo.marker_centre(p) for p in table.points]
    done = [False] * len(markers)
    for g in table.gated:
        done[g] = True
    latches = [False] * len(table.gates)
    hits = []

    def gates():
        for latch, (condition, releases) in enumerate(table.gates):
            if latches[latch] or not all(done[c] for c in condition):
                continue
            latches[latch] = True
            for r in releases:
                done[r] = False
            return

    # A touch that begins takes only a checkpoint that is alone on its stroke (a dot).
    alone = {c[0] for c in glyph.stroke_checkpoints if len(c) == 1}
    for line in strokes:
        for step, f in enumerate(finger_path(line, off)):
            for i, m in enumerate(markers):
                if step == 0 and i not in alone:
                    continue
                if not done[i] and abs(f[0] - m[0]) <= half and abs(f[1] - m[1]) <= half:
                    done[i] = True
                    hits.append(i)
                    gates()
        rule = table.rule
        if (len(hits) == rule.count) if rule.exactly else (len(hits) >= rule.count):
            return True, hits
    return False, hits


def rating(glyph, hits):
    in_order = sum(1 for i, h in enumerate(hits) if h == i)
    lowest = glyph.table.rule.lowest
    return max(r for r in range(4) if lowest[r] is not None and in_order >= lowest[r])


def reversed_strokes(strokes):
    return [line[::-1] for line in strokes[::-1]]


# -- placing the checkpoints ---------------------------------------------------------------

def _arcs(line):
    acc = [0.0]
    for a, b in zip(line, line[1:]):
        acc.append(acc[-1] + math.dist(a, b))
    return acc


def _touches(p, m, slack):
    return abs(p[0] + FINGER[0] - m[0]) <= HALF_BOX + slack and \
        abs(p[1] + FINGER[1] - m[1]) <= HALF_BOX + slack


def _clean(strokes, s, i, refused=()):
    """No part of the letter before point i of stroke s reaches its box, apart from the
    stretch that leads straight into it."""
    m = strokes[s][i]
    if any(rs == s and abs(ri - i) <= 6 for rs, ri in refused):
        return False
    slack = OFF_LINE + 2.0
    j = i
    while j > 0 and _touches(strokes[s][j - 1], m, slack):
        j -= 1
    if any(_touches(p, m, slack) for p in strokes[s][:j]):
        return False
    return not any(_touches(p, m, slack) for line in strokes[:s] for p in line)


def checkpoint_count(strokes):
    length = sum(_arcs(l)[-1] for l in strokes)
    return max(n for n, least in SPACING.items() if length >= least)


def _share(strokes, n):
    """How many checkpoints each stroke gets: one for a dot or a short lift, the rest by
    length."""
    lengths = [_arcs(l)[-1] for l in strokes]
    shares = [1] * len(strokes)
    long_ones = [k for k, l in enumerate(lengths) if l > 150]
    total = sum(lengths[k] for k in long_ones)
    left = n - len(strokes)
    exact = {k: left * lengths[k] / total for k in long_ones}
    for k in long_ones:
        shares[k] += int(exact[k])
    for k in sorted(long_ones, key=lambda k: exact[k] - int(exact[k]), reverse=True):
        if sum(shares) == n:
            break
        shares[k] += 1
    return shares


GATE_COST = 4.0       # a gated checkpoint costs as much as being this many spacings off
CANDIDATE_STEP = 6.0  # design units between the places a checkpoint may take


def _best_places(acc, clean, share, lo, hi):
    """`share` points of the stroke, as evenly spread between lo and hi as they can be while
    keeping apart, preferring clean ones: [(index, clean)]."""
    cands, last = [], -1e9
    for i, a in enumerate(acc):
        if lo <= a <= hi and a - last >= CANDIDATE_STEP:
            cands.append(i)
            last = a
    if share == 1:
        mid = (lo + hi) / 2
        i = min(cands, key=lambda i: (not clean[i], abs(acc[i] - mid)))
        return [(i, clean[i])]
    ideal = (hi - lo) / (share - 1)
    apart = min(MIN_APART, ideal * 0.8)

    def cost(i, j):  # i before j
        gap = acc[j] - acc[i]
        return ((gap - ideal) / ideal) ** 2 if gap >= apart else None

    own = {i: (0.0 if clean[i] else GATE_COST) for i in cands}
    # best[k][i]: cheapest placing of checkpoints 0..k with checkpoint k at candidate i.
    best = [{i: (own[i] + ((acc[i] - lo) / ideal) ** 2, None) for i in cands}]
    for k in range(1, share):
        layer = {}
        for j in cands:
            choice = None
            for i, (c, _) in best[-1].items():
                step = cost(i, j)
                if step is None:
                    continue
                total = c + step + own[j]
                if choice is None or total < choice[0]:
                    choice = (total, i)
            if choice:
                layer[j] = choice
        best.append(layer)
    end = min(best[-1], key=lambda j: best[-1][j][0] + ((hi - acc[j]) / ideal) ** 2)
    picks = [end]
    for k in range(share - 1, 0, -1):
        picks.append(best[k][picks[-1]][1])
    return [(i, clean[i]) for i in reversed(picks)]


def place_checkpoints(strokes, refused=()):
    """[(stroke, point index, gated)] in the taught order; `refused` are places a finger
    took too early on an earlier try."""
    n = checkpoint_count(strokes)
    placed = []
    for s, (line, share) in enumerate(zip(strokes, _share(strokes, n))):
        acc = _arcs(line)
        if acc[-1] < 2 * END_MARGIN:  # a dot: its middle
            placed.append((s, len(line) // 2, False))
            continue
        clean = [_clean(strokes, s, i, refused) for i in range(len(line))]
        for i, ok in _best_places(acc, clean, share, END_MARGIN, acc[-1] - END_MARGIN):
            placed.append((s, i, not ok))
    return placed


def _gates(gated):
    """Each run of gated checkpoints opens once the checkpoint before it is hit:
    [(condition, releases)]. The board has two latches, so at most two runs (check() says)."""
    runs = []
    for k in gated:
        if runs and runs[-1][-1] == k - 1:
            runs[-1].append(k)
        else:
            runs.append([k])
    return [([run[0] - 1], run) for run in runs]


def _glyph(family, letter, strokes, placed):
    _, number, name, _ = letter
    points, per_stroke, gated = [], [[] for _ in strokes], []
    for k, (s, i, g) in enumerate(placed):
        x, y = strokes[s][i]
        points.append((round(x - geo.MARKER_OFFSET[0]), round(y - geo.MARKER_OFFSET[1])))
        per_stroke[s].append(k)
        if g:
            gated.append(k)
    table = geo.Table(points, RULES[len(points)], gated, _gates(gated))
    return geo.Glyph(family, number, name, strokes, [geo.marker_centre(p) for p in points], per_stroke, table)


def _taken_early(glyph):
    """The first checkpoint that a finger on the taught path takes before its turn."""
    for off in (0.0, 10.0, -10.0, OFF_LINE, -OFF_LINE):
        for half in (HALF_BOX - 2, HALF_BOX, HALF_BOX + 2):
            _, hits = play(glyph, glyph.strokes, off, half)
            for pos, h in enumerate(hits):
                if h != pos:
                    return max(h, pos)
    return None


def build(letter, family="", slant=0.0):
    strokes = fitted_strokes(letter[3], slant)
    lines = on_lines(letter[3], slant)
    refused = []
    while True:
        placed = place_checkpoints(strokes, refused)
        glyph = _glyph(family or letter[0], letter, strokes, placed)
        early = _taken_early(glyph)
        if early is None or len(refused) > 12:
            glyph.on_lines = lines
            return glyph
        refused.append(placed[early][:2])


def check(glyph):
    """What the tracing robot will see, so that the generator refuses a letter it fails."""
    problems = [] if len(glyph.table.gates) <= 2 else [f"more than two gated runs: {glyph.table.gated}"]
    for off in (0.0, 10.0, -10.0, OFF_LINE, -OFF_LINE):
        for half in (HALF_BOX - 2, HALF_BOX, HALF_BOX + 2):
            finished, hits = play(glyph, glyph.strokes, off, half)
            if not finished or rating(glyph, hits) != 3:
                problems.append(f"taught order off {off} box {half}: {finished} {hits}")
    wrong_ways = {"reversed": reversed_strokes(glyph.strokes)}
    if len(glyph.strokes) > 1:
        wrong_ways["in the wrong stroke order"] = glyph.strokes[::-1]
    for way, strokes in wrong_ways.items():
        finished, hits = play(glyph, strokes)
        if finished and rating(glyph, hits) != 0:
            problems.append(f"{way} earns {rating(glyph, hits)}: {hits}")
    return problems


def shaped_families(families):
    """The families whose glyphs are drawn from a shapes file."""
    return [f for f in families if f.get("board") and f.get("shapes")]


def shapes_path(family, data_dir=HERE):
    """The family's shapes file: in the data folder, else the generator's own."""
    path = os.path.join(data_dir, family["shapes"])
    return path if os.path.exists(path) else os.path.join(HERE, family["shapes"])


def read_glyphs(families, data_dir=HERE):
    """Every glyph of the shaped families. A family draws the lines of its shape set (its id
    unless it names another, so that two models can share the capitals they write alike)."""
    glyphs = []
    for f in shaped_families(families):
        shape_set = f.get("shapeSet", f["id"])
        letters = [l for l in read_letters(shapes_path(f, data_dir)) if l[0] == shape_set]
        glyphs += [build(l, f["id"], f.get("slant", 0.0)) for l in letters]
    return glyphs


def checkpoints_path(shapes):
    """Where the tables derived from a shapes file go: cursive.txt -> cursive_checkpoints.txt."""
    return os.path.join(HERE, os.path.splitext(shapes)[0] + "_checkpoints.txt")


def write_checkpoints(families, glyphs):
    """The derived tables of each shapes file in the form of checkpoints.txt, to read and to
    diff."""
    by_file = {}
    for f in shaped_families(families):
        by_file.setdefault(f["shapes"], []).append(f["id"])
    for shapes, ids in by_file.items():
        mine = [g for g in glyphs if g.family in ids]
        with open(checkpoints_path(shapes), "w") as out:
            out.write(f"# Checkpoints of the glyphs drawn from {shapes}, derived by\n"
                      "# tools/assetgen/make-assets in the form of checkpoints.txt; do not edit.\n")
            _write_tables(out, mine)


def _write_tables(f, glyphs):
    for g in glyphs:
        t = g.table
        line = f"{g.family} {g.number} {t.rule.name} | " + " | ".join(f"{x} {y}" for x, y in t.points)
        if t.gated:
            line += " ; gated " + " ".join(map(str, t.gated))
        for condition, releases in t.gates:
            line += " ; gate " + " ".join(map(str, condition)) + " > " + " ".join(map(str, releases))
        f.write(f"# {g.family} {g.name}\n{line}\n")


if __name__ == "__main__":
    import families as fam
    for g in read_glyphs(fam.read_families()):
        length = sum(_arcs(l)[-1] for l in g.strokes)
        print(g.family, g.name, len(g.table.points), round(length), g.table.gated, check(g))
