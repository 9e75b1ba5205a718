"""The tracing board, its cut-out surface, the brush, the invisible checkpoint marker and the
stroke guide's star and trail."""
import math
import os

import cairo

import drawing
import glyph_geometry as geo
import look

# Where the tracing scene puts these pictures: centre and scale in the design frame.
BOARD_AT, BOARD_SCALE = (512.0, 482.0), (1.0, 1.3)
CUT_AT, CUT_SCALE = (512.0, 475.0), (0.8, 0.55)
CUT_MARGIN = 3.0     # design units the cut reaches past the canvas on every side
BOARD_FRAME = 34.0   # width of the board's frame, design units
BRUSH_PIXELS = 20    # at scale 3: a soft dot of about 50 design units, a bit over the pen
MARKER_PIXELS = 50   # at scale 1.2: a hit box of 60 design units
GUIDE_STAR_PIXELS = 64   # at scale 0.85: a star a little wider than the pen
GUIDE_TRAIL_PIXELS = 28  # at scale 1.1 and shrinking: a soft glow along the way


def cut_design_rect():
    x0, y0, x1, y1 = geo.CANVAS
    return (x0 - CUT_MARGIN, y0 - CUT_MARGIN, x1 + CUT_MARGIN, y1 + CUT_MARGIN)


def board_cut():
    """Opaque writing surface that covers the whole canvas; the mask is cut from it."""
    x0, y0, x1, y1 = cut_design_rect()
    cx, cy = CUT_AT
    w = math.ceil(2 * max(cx - x0, x1 - cx) / CUT_SCALE[0])
    h = math.ceil(2 * max(cy - y0, y1 - cy) / CUT_SCALE[1])
    surface, ctx = drawing.canvas(w, h)
    ctx.set_source_rgb(*look.rgb(look.BOARD_SURFACE))
    ctx.paint()
    return surface


def board():
    """A bright framed board whose inner surface matches the cut and lies around it."""
    x0, y0, x1, y1 = cut_design_rect()
    bx, by = BOARD_AT
    pad = BOARD_FRAME + 6
    half_w = max(bx - x0, x1 - bx) + pad
    half_h = max(by - y0, y1 - by) + pad
    wd, hd = 2 * half_w, 2 * half_h           # design size
    surface, ctx = drawing.canvas(math.ceil(wd / BOARD_SCALE[0]), math.ceil(hd / BOARD_SCALE[1]),
                                  BOARD_SCALE)
    shape = lambda: drawing.rounded_rect(ctx, 4, 2, wd - 8, hd - 8, 38)
    drawing.soft_shadow(ctx, shape, offset=(0, 4), alpha=0.3)
    shape()
    ctx.set_source(drawing.vertical_gradient(0, hd, look.BOARD_FRAME_LIGHT, look.BOARD_FRAME_DARK))
    ctx.fill()
    drawing.rounded_rect(ctx, 10, 8, wd - 20, hd - 20, 32)
    ctx.set_source_rgb(*look.rgb(look.BOARD_FRAME))
    ctx.fill()
    f = BOARD_FRAME
    drawing.rounded_rect(ctx, f - 3, f - 3, wd - 2 * f + 6, hd - 2 * f + 6, 20)
    ctx.set_source_rgb(*look.rgb(look.BOARD_FRAME_DARK))
    ctx.fill()
    drawing.rounded_rect(ctx, f, f, wd - 2 * f, hd - 2 * f, 16)
    ctx.set_source_rgb(*look.rgb(look.BOARD_SURFACE))
    ctx.fill()
    # Four coloured "screws" in the frame's corners.
    for (sx, sy), colour in zip(((f / 2 + 4, f / 2 + 2), (wd - f / 2 - 4, f / 2 + 2),
                                 (f / 2 + 4, hd - f / 2 - 6), (wd - f / 2 - 4, hd - f / 2 - 6)),
                                (look.RED, look.SUN, look.GREEN, look.PINK)):
        ctx.arc(sx, sy, 8, 0, 2 * math.pi)
        ctx.set_source_rgb(*look.rgb(colour))
        ctx.fill_preserve()
        ctx.set_source_rgba(1, 1, 1, 0.6)
        ctx.set_line_width(2)
        ctx.stroke()
    return surface


def brush():
    """White dot with a soft rim; the game tints it with the pencil colour."""
    n = BRUSH_PIXELS
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, n, n)
    ctx = cairo.Context(surface)
    g = cairo.RadialGradient(n / 2, n / 2, 0, n / 2, n / 2, n / 2)
    g.add_color_stop_rgba(0.0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.7, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.88, 1, 1, 1, 0.45)
    g.add_color_stop_rgba(1.0, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.paint()
    return surface


def marker():
    """The checkpoint marker is never seen; only its size matters (the hit box)."""
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, MARKER_PIXELS, MARKER_PIXELS)


def guide_star():
    """The bright star that shows how a glyph is written: gold, with a white rim and a glow
    so that it stands out on the pale track and on the board alike."""
    n = GUIDE_STAR_PIXELS
    surface, ctx = drawing.canvas(n, n)
    c = n / 2
    glow = cairo.RadialGradient(c, c, n * 0.18, c, c, n / 2)
    glow.add_color_stop_rgba(0.0, *look.rgb(look.SUN), 0.55)
    glow.add_color_stop_rgba(1.0, *look.rgb(look.SUN), 0.0)
    ctx.set_source(glow)
    ctx.paint()
    outer, inner = n * 0.40, n * 0.40 * 0.5
    drawing.star_path(ctx, c, c + n * 0.02, outer, inner)
    ctx.set_source_rgb(*look.rgb(look.WHITE))
    ctx.set_line_width(n * 0.09)
    ctx.stroke_preserve()
    g = cairo.RadialGradient(c, c * 0.75, 0, c, c, outer)
    g.add_color_stop_rgb(0, *look.rgb((255, 244, 160)))
    g.add_color_stop_rgb(1, *look.rgb(look.STAR))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgb(*look.rgb(look.STAR_DARK))
    ctx.set_line_width(n * 0.035)
    ctx.stroke()
    ctx.arc(c - n * 0.08, c - n * 0.06, n * 0.06, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.fill()
    return surface


def guide_trail():
    """One dot of the star's trail; the game fades and shrinks it as it ages."""
    n = GUIDE_TRAIL_PIXELS
    surface, ctx = drawing.canvas(n, n)
    c = n / 2
    g = cairo.RadialGradient(c, c, 0, c, c, c)
    g.add_color_stop_rgba(0.0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.3, *look.rgb(look.SUN), 1)
    g.add_color_stop_rgba(0.7, *look.rgb(look.ORANGE), 0.6)
    g.add_color_stop_rgba(1.0, *look.rgb(look.ORANGE), 0)
    ctx.set_source(g)
    ctx.paint()
    return surface


def write_all(out_dir):
    for name, make in (("Coman_BoardCut.png", board_cut), ("Coman_Board.png", board),
                       ("ph2_fire3.png", brush), ("close.png", marker),
                       ("GuideStar.png", guide_star), ("GuideTrail.png", guide_trail)):
        make().write_to_png(os.path.join(out_dir, name))
