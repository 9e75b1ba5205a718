"""Small Cairo helpers shared by the picture generators."""
import math

import cairo

import look


def canvas(width, height, design_scale=(1.0, 1.0)):
    """A transparent picture of width x height pixels whose context draws in the design
    units the picture will have on screen (y down), so round things stay round after the
    game scales the sprite by design_scale."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surface)
    ctx.scale(1.0 / design_scale[0], 1.0 / design_scale[1])
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return surface, ctx


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def star_path(ctx, cx, cy, outer, inner, points=5, rotation=-math.pi / 2):
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = rotation + i * math.pi / points
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def vertical_gradient(y0, y1, top, bottom):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgb(0, *look.rgb(top))
    g.add_color_stop_rgb(1, *look.rgb(bottom))
    return g


def text(ctx, s, cx, cy, size, colour, outline=None, outline_width=0.0, bold=True):
    """Centred text; optional outline drawn under the fill."""
    ctx.save()
    ctx.select_font_face(look.FONT, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    e = ctx.text_extents(s)
    ctx.move_to(cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2)
    ctx.text_path(s)
    if outline:
        ctx.set_source_rgb(*look.rgb(outline))
        ctx.set_line_width(outline_width)
        ctx.stroke_preserve()
    ctx.set_source_rgb(*look.rgb(colour))
    ctx.fill()
    ctx.restore()


def soft_shadow(ctx, path_fn, offset=(0, 4), alpha=0.25, spread=(6, 3)):
    """A cheap soft shadow: a few widening translucent copies of the shape."""
    for i, w in enumerate(spread):
        ctx.save()
        ctx.translate(*offset)
        path_fn()
        ctx.set_source_rgba(0, 0, 0, alpha / (i + 2))
        ctx.set_line_width(w)
        ctx.stroke_preserve()
        ctx.fill()
        ctx.restore()
