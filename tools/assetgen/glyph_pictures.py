"""Outline, fill and arrow pictures of every glyph, drawn from the stroke centre lines."""
import math
import os

import cairo

import families as fam
import glyph_geometry as geo
import look

# Outline, fill and arrow picture names per family, from families.json.
NAMES = {f["id"]: (f["outlinePicture"], f["fillPicture"], f["arrowPicture"])
         for f in fam.playable(fam.read_families())}

# The small picture of a glyph that the menus show in place of a text label (a cursive letter):
# its name per family, and its pixels per design unit.
LABELS = {f["id"]: f["cellPictures"] for f in fam.playable(fam.read_families()) if "cellPictures" in f}
LABEL_RESOLUTION = 1.0 / 3.0
OUTLINE_OUTSIDE = 5.0  # contour line reaches this far outside the fill edge (design units)
OUTLINE_INSIDE = 1.5   # and this far inside it, so it hugs the edge with no gap


def picture_size(family):
    """Pixel size that covers the whole canvas once the family's scale is applied."""
    kx, ky = geo.PICTURE_SCALE[family]
    cx, cy = geo.PICTURE_CENTRE
    half_w = max(cx - geo.CANVAS[0], geo.CANVAS[2] - cx) / kx
    half_h = max(cy - geo.CANVAS[1], geo.CANVAS[3] - cy) / ky
    return 2 * math.ceil(half_w + 2), 2 * math.ceil(half_h + 2)


def design_to_picture(family):
    """Cairo matrix from design coordinates to the picture's pixels (origin top left)."""
    kx, ky = geo.PICTURE_SCALE[family]
    w, h = picture_size(family)
    cx, cy = geo.PICTURE_CENTRE
    return cairo.Matrix(1 / kx, 0, 0, -1 / ky, w / 2 - cx / kx, h / 2 + cy / ky)


def _surface(family):
    w, h = picture_size(family)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    ctx.set_matrix(design_to_picture(family))
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    return surface, ctx


def _trace(ctx, line):
    ctx.move_to(*line[0])
    for p in line[1:]:
        ctx.line_to(*p)


def _stroke_all(ctx, glyph, width):
    """The round pen's shape as a union of capsules, one per segment: exact at sharp
    corners, where a single stroked polyline can leave specks in its joins."""
    ctx.set_line_width(width)
    for line in glyph.strokes:
        for a, b in zip(line, line[1:]):
            ctx.move_to(*a)
            ctx.line_to(*b)
    ctx.stroke()


def draw_fill(glyph):
    surface, ctx = _surface(glyph.family)
    ctx.set_source_rgb(*look.rgb(look.INK))
    _stroke_all(ctx, glyph, geo.PEN_WIDTH)
    return surface


def draw_label(glyph):
    """The glyph in black, cropped to its own size: a text label in the glyph's shape."""
    pad = geo.PEN_WIDTH / 2 + 6
    xs = [p[0] for line in glyph.strokes for p in line]
    ys = [p[1] for line in glyph.strokes for p in line]
    x0, y0, x1, y1 = min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad
    k = LABEL_RESOLUTION
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, math.ceil((x1 - x0) * k), math.ceil((y1 - y0) * k))
    ctx = cairo.Context(surface)
    ctx.set_matrix(cairo.Matrix(k, 0, 0, -k, -x0 * k, y1 * k))
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgb(0, 0, 0)
    _stroke_all(ctx, glyph, geo.PEN_WIDTH)
    return surface


def draw_outline(glyph):
    surface, ctx = _surface(glyph.family)
    ctx.set_source_rgb(*look.rgb(look.INK))
    _stroke_all(ctx, glyph, geo.PEN_WIDTH + 2 * OUTLINE_OUTSIDE)
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    _stroke_all(ctx, glyph, geo.PEN_WIDTH - 2 * OUTLINE_INSIDE)
    return surface


def _arc_lengths(line):
    acc = [0.0]
    for a, b in zip(line, line[1:]):
        acc.append(acc[-1] + math.dist(a, b))
    return acc


def _point_at(line, acc, s):
    """Point and unit direction at arc length s."""
    for i in range(1, len(line)):
        if acc[i] >= s or i == len(line) - 1:
            a, b = line[i - 1], line[i]
            seg = max(acc[i] - acc[i - 1], 1e-9)
            w = min(max((s - acc[i - 1]) / seg, 0.0), 1.0)
            d = math.dist(a, b) or 1.0
            return ((a[0] + (b[0] - a[0]) * w, a[1] + (b[1] - a[1]) * w),
                    ((b[0] - a[0]) / d, (b[1] - a[1]) / d))
    return line[0], (1.0, 0.0)


def _arrow_head(ctx, tip, direction, size):
    ux, uy = direction
    px, py = -uy, ux
    back = (tip[0] - ux * size, tip[1] - uy * size)
    ctx.move_to(back[0] + px * size * 0.75, back[1] + py * size * 0.75)
    ctx.line_to(*tip)
    ctx.line_to(back[0] - px * size * 0.75, back[1] - py * size * 0.75)


def draw_arrows(glyph):
    """The track the child follows: pale glyph body, dashed guide, arrows, numbered starts."""
    surface, ctx = _surface(glyph.family)
    ctx.set_source_rgb(*look.rgb(look.TRACK))
    _stroke_all(ctx, glyph, geo.PEN_WIDTH + 2 * OUTLINE_OUTSIDE)
    dots = []
    for index, line in enumerate(glyph.strokes):
        colour = look.STROKE_COLOURS[index % len(look.STROKE_COLOURS)]
        acc = _arc_lengths(line)
        length = acc[-1]
        if length > 30:
            ctx.set_source_rgb(*look.rgb(colour))
            ctx.set_line_width(3.5)
            ctx.set_dash([9.0, 9.0], 0)
            _trace(ctx, line)
            ctx.stroke()
            ctx.set_dash([], 0)
            ctx.set_line_width(5.0)
            # Chevrons along the way and a head at the end show the direction.
            marks = [s for s in _frange(55.0, length - 45.0, 85.0)] + [length - 6.0]
            for s in marks:
                tip, direction = _point_at(line, acc, s)
                _arrow_head(ctx, tip, direction, 10.0 if s < length - 6.0 else 13.0)
                ctx.stroke()
        dots.append((line, acc, index + 1, colour))
    # Starts shared by two strokes (the apex of A, the top of B's stem): the later number
    # moves along its own stroke so that both stay readable.
    placed = []
    for line, acc, number, colour in dots:
        s, centre = 0.0, line[0]
        while any(math.dist(centre, p) < 32.0 for p in placed) and s < acc[-1] * 0.5:
            s += 4.0
            centre = _point_at(line, acc, s)[0]
        placed.append(centre)
        _start_dot(ctx, centre, number, colour)
    return surface


def _frange(start, stop, step):
    s = start
    while s <= stop:
        yield s
        s += step


def _start_dot(ctx, centre, number, colour):
    ctx.set_source_rgb(*look.rgb(look.WHITE))
    ctx.arc(centre[0], centre[1], 17.0, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgb(*look.rgb(colour))
    ctx.arc(centre[0], centre[1], 14.5, 0, 2 * math.pi)
    ctx.fill()
    ctx.save()
    # Text is set upright: the context maps design space with y up.
    ctx.translate(*centre)
    ctx.scale(1, -1)
    ctx.select_font_face(look.FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(22.0)
    text = str(number)
    ext = ctx.text_extents(text)
    ctx.move_to(-ext.x_bearing - ext.width / 2, -ext.y_bearing - ext.height / 2)
    ctx.set_source_rgb(*look.rgb(look.WHITE))
    ctx.show_text(text)
    ctx.restore()


def write_all(glyphs, out_dir):
    for g in glyphs:
        outline, fill, arrows = NAMES[g.family]
        draw_outline(g).write_to_png(os.path.join(out_dir, outline % g.number))
        draw_fill(g).write_to_png(os.path.join(out_dir, fill % g.number))
        draw_arrows(g).write_to_png(os.path.join(out_dir, arrows % g.number))
        if g.family in LABELS:
            draw_label(g).write_to_png(os.path.join(out_dir, LABELS[g.family] % g.number))
