"""The pictures a child is known by on a shared device: animals and shapes a child who cannot
read yet tells apart at a glance, each on a round card of its own colour. The names follow
shell/children.cpp's list; the files are Child_<name>.png."""
import math
import os

import cairo

import drawing as dr
import look

SIZE = 192
INK = look.INK


def _card(ctx, colour):
    n = SIZE
    disc = lambda: ctx.arc(n / 2, n / 2 - 2, n / 2 - 8, 0, 2 * math.pi)
    dr.soft_shadow(ctx, disc, offset=(0, 4), alpha=0.35)
    disc()
    ctx.set_source(dr.vertical_gradient(0, n, look.mix(colour, look.WHITE, 0.75), look.mix(colour, look.WHITE, 0.45)))
    ctx.fill_preserve()
    ctx.set_source_rgb(*look.rgb(colour))
    ctx.set_line_width(8)
    ctx.stroke()


def _fill(ctx, colour, outline=True):
    ctx.set_source_rgb(*look.rgb(colour))
    if outline:
        ctx.fill_preserve()
        ctx.set_source_rgb(*look.rgb(INK))
        ctx.set_line_width(4)
        ctx.stroke()
    else:
        ctx.fill()


def _eyes(ctx, cx, cy, apart, r=7):
    for dx in (-apart, apart):
        ctx.arc(cx + dx, cy, r, 0, 2 * math.pi)
        ctx.set_source_rgb(*look.rgb(INK))
        ctx.fill()
        ctx.arc(cx + dx + r * 0.3, cy - r * 0.3, r * 0.35, 0, 2 * math.pi)
        ctx.set_source_rgb(*look.rgb(look.WHITE))
        ctx.fill()


def _smile(ctx, cx, cy, r):
    ctx.arc(cx, cy, r, math.radians(20), math.radians(160))
    ctx.set_source_rgb(*look.rgb(INK))
    ctx.set_line_width(4)
    ctx.stroke()


def cat(ctx):
    c = (250, 170, 80)
    for s in (-1, 1):
        ctx.move_to(96 + s * 52, 58)
        ctx.line_to(96 + s * 44, 100)
        ctx.line_to(96 + s * 14, 78)
        ctx.close_path()
        _fill(ctx, c)
    ctx.arc(96, 110, 46, 0, 2 * math.pi)
    _fill(ctx, c)
    _eyes(ctx, 96, 102, 18)
    ctx.move_to(90, 118)
    ctx.line_to(102, 118)
    ctx.line_to(96, 125)
    ctx.close_path()
    _fill(ctx, look.PINK, outline=False)
    ctx.set_source_rgb(*look.rgb(INK))
    ctx.set_line_width(3)
    for s in (-1, 1):
        for dy in (-6, 4):
            ctx.move_to(96 + s * 16, 122)
            ctx.line_to(96 + s * 56, 122 + dy)
            ctx.stroke()


def dog(ctx):
    c = (196, 140, 96)
    ctx.arc(96, 106, 44, 0, 2 * math.pi)
    _fill(ctx, c)
    for s in (-1, 1):
        ctx.save()
        ctx.translate(96 + s * 46, 100)
        ctx.rotate(s * 0.35)
        ctx.scale(1, 2)
        ctx.arc(0, 0, 16, 0, 2 * math.pi)
        ctx.restore()
        _fill(ctx, (120, 80, 50))
    _eyes(ctx, 96, 96, 17)
    ctx.save()
    ctx.translate(96, 122)
    ctx.scale(1.4, 1)
    ctx.arc(0, 0, 10, 0, 2 * math.pi)
    ctx.restore()
    _fill(ctx, INK, outline=False)
    _smile(ctx, 96, 124, 14)


def fish(ctx):
    c = look.ORANGE
    ctx.move_to(134, 96)
    ctx.line_to(170, 66)
    ctx.line_to(170, 126)
    ctx.close_path()
    _fill(ctx, c)
    ctx.save()
    ctx.translate(88, 96)
    ctx.scale(1.5, 1)
    ctx.arc(0, 0, 40, 0, 2 * math.pi)
    ctx.restore()
    _fill(ctx, c)
    ctx.arc(62, 88, 8, 0, 2 * math.pi)
    _fill(ctx, INK, outline=False)
    for x in (92, 112):
        ctx.arc(x, 96, 22, math.radians(-60), math.radians(60))
        ctx.set_source_rgb(*look.rgb(look.mix(c, INK, 0.4)))
        ctx.set_line_width(4)
        ctx.stroke()


def bird(ctx):
    c = look.BLUE
    ctx.arc(96, 102, 46, 0, 2 * math.pi)
    _fill(ctx, c)
    ctx.save()
    ctx.translate(110, 118)
    ctx.rotate(-0.4)
    ctx.scale(1.6, 1)
    ctx.arc(0, 0, 18, 0, 2 * math.pi)
    ctx.restore()
    _fill(ctx, look.mix(c, look.WHITE, 0.4))
    _eyes(ctx, 80, 92, 0, 8)
    ctx.move_to(50, 98)
    ctx.line_to(30, 106)
    ctx.line_to(52, 112)
    ctx.close_path()
    _fill(ctx, look.SUN)


def frog(ctx):
    c = look.GREEN
    for s in (-1, 1):
        ctx.arc(96 + s * 28, 70, 20, 0, 2 * math.pi)
        _fill(ctx, c)
    ctx.save()
    ctx.translate(96, 112)
    ctx.scale(1.3, 1)
    ctx.arc(0, 0, 42, 0, 2 * math.pi)
    ctx.restore()
    _fill(ctx, c)
    for s in (-1, 1):
        ctx.arc(96 + s * 28, 70, 11, 0, 2 * math.pi)
        _fill(ctx, look.WHITE, outline=False)
    _eyes(ctx, 96, 72, 28, 6)
    _smile(ctx, 96, 108, 30)


def bear(ctx):
    c = (150, 100, 70)
    for s in (-1, 1):
        ctx.arc(96 + s * 38, 70, 18, 0, 2 * math.pi)
        _fill(ctx, c)
    ctx.arc(96, 108, 48, 0, 2 * math.pi)
    _fill(ctx, c)
    ctx.save()
    ctx.translate(96, 126)
    ctx.scale(1.3, 1)
    ctx.arc(0, 0, 18, 0, 2 * math.pi)
    ctx.restore()
    _fill(ctx, (236, 200, 160), outline=False)
    _eyes(ctx, 96, 98, 18)
    ctx.arc(96, 120, 8, 0, 2 * math.pi)
    _fill(ctx, INK, outline=False)


def star(ctx):
    dr.star_path(ctx, 96, 100, 66, 28)
    _fill(ctx, look.STAR)


def heart(ctx):
    ctx.move_to(96, 150)
    ctx.curve_to(20, 100, 40, 40, 96, 72)
    ctx.curve_to(152, 40, 172, 100, 96, 150)
    ctx.close_path()
    _fill(ctx, look.RED)


def moon(ctx):
    ctx.arc(96, 96, 56, math.radians(40), math.radians(320))
    ctx.arc_negative(124, 84, 44, math.radians(280), math.radians(80))
    ctx.close_path()
    _fill(ctx, look.SUN)


def sun(ctx):
    ctx.set_source_rgb(*look.rgb(look.ORANGE))
    ctx.set_line_width(10)
    for i in range(8):
        a = i * math.pi / 4
        ctx.move_to(96 + 46 * math.cos(a), 96 + 46 * math.sin(a))
        ctx.line_to(96 + 68 * math.cos(a), 96 + 68 * math.sin(a))
        ctx.stroke()
    ctx.arc(96, 96, 36, 0, 2 * math.pi)
    _fill(ctx, look.SUN)


def flower(ctx):
    for i in range(6):
        a = i * math.pi / 3
        ctx.arc(96 + 30 * math.cos(a), 96 + 30 * math.sin(a), 22, 0, 2 * math.pi)
        _fill(ctx, look.PINK)
    ctx.arc(96, 96, 20, 0, 2 * math.pi)
    _fill(ctx, look.SUN)


def tree(ctx):
    ctx.rectangle(84, 110, 24, 52)
    _fill(ctx, (150, 100, 70))
    for x, y, r in ((96, 70, 36), (68, 98, 28), (124, 98, 28)):
        ctx.arc(x, y, r, 0, 2 * math.pi)
        _fill(ctx, look.GREEN)


# name, card colour, drawing; the order of shell/children.cpp's list
PICTURES = (
    ("cat", look.ORANGE, cat), ("dog", (196, 140, 96), dog), ("fish", look.BLUE, fish),
    ("bird", look.PURPLE, bird), ("frog", look.GREEN, frog), ("bear", (150, 100, 70), bear),
    ("star", look.STAR_DARK, star), ("heart", look.RED, heart), ("moon", look.BLUE, moon),
    ("sun", look.ORANGE, sun), ("flower", look.PINK, flower), ("tree", look.GREEN, tree),
)


def glow():
    """A soft sunny disc behind the picture of the child who played last."""
    surface, ctx = dr.canvas(SIZE, SIZE)
    g = cairo.RadialGradient(SIZE / 2, SIZE / 2 - 2, SIZE * 0.36, SIZE / 2, SIZE / 2 - 2, SIZE / 2)
    g.add_color_stop_rgba(0, *look.rgb(look.SUN), 1)
    g.add_color_stop_rgba(1, *look.rgb(look.SUN), 0)
    ctx.arc(SIZE / 2, SIZE / 2 - 2, SIZE / 2, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    return surface


def write_all(out_dir):
    glow().write_to_png(os.path.join(out_dir, "Child_glow.png"))
    for name, colour, draw in PICTURES:
        surface, ctx = dr.canvas(SIZE, SIZE)
        _card(ctx, colour)
        draw(ctx)
        surface.write_to_png(os.path.join(out_dir, "Child_%s.png" % name))
