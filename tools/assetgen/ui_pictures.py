"""Background, buttons, stars, lock, pencil and popup panel of the menus and the board."""
import math
import os
import subprocess

import cairo

import drawing as dr
import look


def background():
    """Sky, soft clouds and hills; calm so that everything on top stays readable."""
    w, h = 1024, 768
    surface, ctx = dr.canvas(w, h)
    ctx.set_source(dr.vertical_gradient(0, h, look.SKY_TOP, look.SKY_BOTTOM))
    ctx.paint()
    ctx.set_source_rgba(1, 1, 1, 0.85)
    for cx, cy, s in ((190, 150, 1.0), (520, 90, 0.8), (820, 210, 1.1), (360, 300, 0.6),
                      (930, 420, 0.7), (110, 430, 0.65)):
        for dx, dy, r in ((-40, 8, 30), (-8, -10, 40), (32, 0, 32), (62, 12, 22), (10, 14, 30)):
            ctx.arc(cx + dx * s, cy + dy * s, r * s, 0, 2 * math.pi)
            ctx.fill()
    for base, amp, colour, phase in ((600, 40, look.mix(look.GRASS, look.WHITE, 0.25), 0.0),
                                     (650, 34, look.GRASS, 1.7)):
        ctx.move_to(0, h)
        for x in range(0, w + 16, 16):
            ctx.line_to(x, base - amp * math.sin(x / 170.0 + phase))
        ctx.line_to(w, h)
        ctx.close_path()
        ctx.set_source_rgb(*look.rgb(colour))
        ctx.fill()
    # Little flowers along the front hill.
    for i, x in enumerate(range(40, 1024, 95)):
        y = 700 + 18 * math.sin(i * 1.3)
        colour = (look.PINK, look.SUN, look.WHITE, look.ORANGE)[i % 4]
        for k in range(5):
            a = k * 2 * math.pi / 5
            ctx.arc(x + 7 * math.cos(a), y + 7 * math.sin(a), 5, 0, 2 * math.pi)
            ctx.set_source_rgb(*look.rgb(colour))
            ctx.fill()
        ctx.arc(x, y, 4, 0, 2 * math.pi)
        ctx.set_source_rgb(*look.rgb(look.SUN if colour != look.SUN else look.ORANGE))
        ctx.fill()
    return surface


def _card(ctx, w, h, rim, face, radius, rim_width):
    shape = lambda: dr.rounded_rect(ctx, 6, 4, w - 12, h - 14, radius)
    dr.soft_shadow(ctx, shape, offset=(0, 6), alpha=0.35)
    shape()
    ctx.set_source(dr.vertical_gradient(0, h, look.mix(rim, look.WHITE, 0.25), rim))
    ctx.fill()
    dr.rounded_rect(ctx, 6 + rim_width, 4 + rim_width, w - 12 - 2 * rim_width,
                    h - 14 - 2 * rim_width, radius - rim_width * 0.6)
    ctx.set_source(dr.vertical_gradient(0, h, look.WHITE, face))
    ctx.fill()


def select_a():
    """Category button (capital letters) and the home screen's star badge."""
    w, h = 480, 420
    surface, ctx = dr.canvas(w, h)
    _card(ctx, w, h, look.ORANGE, (255, 240, 200), 70, 22)
    _sparkles(ctx, w, h)
    return surface


def select_b():
    """Category button of small letters and (mirrored) numbers: a tab on one side."""
    w, h = 480, 420
    surface, ctx = dr.canvas(w, h)
    _card(ctx, w, h, look.BLUE, (214, 234, 255), 70, 22)
    # A little sun peeking over the top-left corner; mirrored on the numbers button.
    ctx.arc(64, 64, 34, 0, 2 * math.pi)
    ctx.set_source_rgb(*look.rgb(look.SUN))
    ctx.fill_preserve()
    ctx.set_source_rgb(*look.rgb(look.ORANGE))
    ctx.set_line_width(4)
    ctx.stroke()
    return surface


def _sparkles(ctx, w, h):
    for x, y, r, colour in ((56, 58, 20, look.RED), (w - 58, 62, 16, look.GREEN),
                            (60, h - 70, 14, look.BLUE), (w - 60, h - 74, 20, look.PINK)):
        dr.star_path(ctx, x, y, r, r * 0.45)
        ctx.set_source_rgb(*look.rgb(colour))
        ctx.fill()


def star(size, filled):
    surface, ctx = dr.canvas(size, size)
    c = size / 2
    outer, inner = size * 0.47, size * 0.47 * 0.5
    dr.star_path(ctx, c, c + size * 0.03, outer, inner)
    if filled:
        g = cairo.RadialGradient(c, c * 0.7, 0, c, c, outer)
        g.add_color_stop_rgb(0, *look.rgb((255, 240, 140)))
        g.add_color_stop_rgb(1, *look.rgb(look.STAR))
        ctx.set_source(g)
    else:
        ctx.set_source_rgb(*look.rgb((226, 230, 238)))
    ctx.fill_preserve()
    ctx.set_line_width(size * 0.06)
    ctx.set_source_rgb(*look.rgb(look.STAR_DARK if filled else (150, 158, 175)))
    ctx.stroke()
    if filled:
        ctx.arc(c - size * 0.12, c - size * 0.08, size * 0.07, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.8)
        ctx.fill()
    return surface


def more_apps():
    """More-games button. The game shows it mirrored with its labels on the left third,
    so the app-grid icon is drawn on the left here and ends up on the right, clear of them."""
    w, h = 240, 160
    surface, ctx = dr.canvas(w, h)
    _card(ctx, w, h, look.PURPLE, (246, 236, 255), 44, 12)
    colours = (look.RED, look.SUN, look.GREEN, look.BLUE)
    for i, colour in enumerate(colours):
        x = 56 + (i % 2) * 26 - 13
        y = 60 + (i // 2) * 26 - 13
        dr.rounded_rect(ctx, x - 10, y - 10, 22, 22, 6)
        ctx.set_source_rgb(*look.rgb(colour))
        ctx.fill()
    return surface


def selection_cell():
    w, h = 500, 400
    surface, ctx = dr.canvas(w, h)
    _card(ctx, w, h, look.GREEN, (236, 250, 226), 60, 20)
    return surface


def strip():
    """The band between the label and the stars of a level cell (shown at y scale 0.2)."""
    w, h = 440, 200
    surface, ctx = dr.canvas(w, h, (1.0, 0.2))
    dr.rounded_rect(ctx, 2, 2, w - 4, 36, 18)
    ctx.set_source(dr.vertical_gradient(0, 40, (255, 226, 120), look.ORANGE))
    ctx.fill()
    return surface


def lock():
    w, h = 140, 170
    surface, ctx = dr.canvas(w, h)
    ctx.set_line_width(20)
    ctx.set_source_rgb(*look.rgb((150, 156, 170)))
    ctx.arc(70, 72, 38, math.pi, 2 * math.pi)
    ctx.line_to(108, 92)
    ctx.move_to(32, 92)
    ctx.line_to(32, 72)
    ctx.stroke()
    body = lambda: dr.rounded_rect(ctx, 12, 78, 116, 84, 18)
    dr.soft_shadow(ctx, body, offset=(0, 4), alpha=0.3)
    body()
    ctx.set_source(dr.vertical_gradient(78, 162, (255, 214, 64), (240, 160, 20)))
    ctx.fill_preserve()
    ctx.set_source_rgb(*look.rgb((190, 110, 10)))
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.arc(70, 112, 12, 0, 2 * math.pi)
    ctx.set_source_rgb(*look.rgb(look.INK))
    ctx.fill()
    ctx.move_to(64, 114)
    ctx.line_to(76, 114)
    ctx.line_to(73, 140)
    ctx.line_to(67, 140)
    ctx.close_path()
    ctx.fill()
    return surface


def _round_button(colour, icon):
    n = 96
    surface, ctx = dr.canvas(n, n)
    disc = lambda: ctx.arc(n / 2, n / 2 - 2, n / 2 - 6, 0, 2 * math.pi)
    dr.soft_shadow(ctx, disc, offset=(0, 3), alpha=0.35)
    disc()
    ctx.set_source(dr.vertical_gradient(0, n, look.mix(colour, look.WHITE, 0.35), colour))
    ctx.fill_preserve()
    ctx.set_source_rgb(*look.rgb(look.WHITE))
    ctx.set_line_width(5)
    ctx.stroke()
    ctx.set_source_rgb(*look.rgb(look.WHITE))
    icon(ctx, n / 2, n / 2 - 2)
    return surface


def _icon_home(ctx, cx, cy):
    ctx.move_to(cx - 24, cy + 2)
    ctx.line_to(cx, cy - 22)
    ctx.line_to(cx + 24, cy + 2)
    ctx.close_path()
    ctx.fill()
    ctx.rectangle(cx - 16, cy, 32, 22)
    ctx.fill()
    ctx.set_source_rgb(*look.rgb(look.ORANGE))
    ctx.rectangle(cx - 5, cy + 8, 10, 14)
    ctx.fill()


def _icon_menu(ctx, cx, cy):
    for i in range(4):
        x = cx - 13 + (i % 2) * 26
        y = cy - 13 + (i // 2) * 26
        dr.rounded_rect(ctx, x - 10, y - 10, 20, 20, 5)
        ctx.fill()


def _icon_replay(ctx, cx, cy):
    ctx.set_line_width(8)
    ctx.arc(cx, cy, 19, math.radians(-60), math.radians(220))
    ctx.stroke()
    a = math.radians(-60)
    tx, ty = cx + 19 * math.cos(a), cy + 19 * math.sin(a)
    ctx.move_to(tx + 12, ty - 6)
    ctx.line_to(tx - 4, ty - 14)
    ctx.line_to(tx - 2, ty + 6)
    ctx.close_path()
    ctx.fill()


def _icon_triangle(direction):
    def icon(ctx, cx, cy):
        ctx.move_to(cx + 18 * direction, cy)
        ctx.line_to(cx - 12 * direction, cy - 20)
        ctx.line_to(cx - 12 * direction, cy + 20)
        ctx.close_path()
        ctx.set_line_width(6)
        ctx.stroke_preserve()
        ctx.fill()
    return icon


def pencil():
    """Tip up; white and light greys so that the game's colour tint gives the paint."""
    w, h = 150, 320
    surface, ctx = dr.canvas(w, h)
    x0, x1 = 30, 120
    body_top, bottom = 110, 312
    # wood cone and lead
    ctx.move_to(x0, body_top)
    ctx.line_to(75, 14)
    ctx.line_to(x1, body_top)
    ctx.close_path()
    ctx.set_source_rgb(*look.rgb((245, 236, 222)))
    ctx.fill()
    ctx.move_to(75 - 15, 46)
    ctx.line_to(75, 14)
    ctx.line_to(75 + 15, 46)
    ctx.close_path()
    ctx.set_source_rgb(*look.rgb((120, 120, 120)))
    ctx.fill()
    # body with three facets
    for (a, b), shade in zip(((x0, 60), (60, 90), (90, x1)), (235, 255, 205)):
        ctx.rectangle(a, body_top, b - a, bottom - body_top - 20)
        ctx.set_source_rgb(shade / 255, shade / 255, shade / 255)
        ctx.fill()
    dr.rounded_rect(ctx, x0, bottom - 40, x1 - x0, 40, 12)
    ctx.set_source_rgb(*look.rgb((190, 190, 190)))
    ctx.fill()
    ctx.set_source_rgb(*look.rgb((150, 150, 150)))
    ctx.set_line_width(3)
    ctx.move_to(x0, body_top)
    ctx.line_to(75, 14)
    ctx.line_to(x1, body_top)
    ctx.line_to(x1, bottom - 12)
    ctx.arc(x1 - 12, bottom - 12, 12, 0, math.pi / 2)
    ctx.line_to(x0 + 12, bottom)
    ctx.arc(x0 + 12, bottom - 12, 12, math.pi / 2, math.pi)
    ctx.close_path()
    ctx.stroke()
    return surface


def popup_panel():
    """Result panel (shown at y scale 1.15): stars sit in its upper half, buttons below."""
    w, h = 460, 400
    surface, ctx = dr.canvas(w, h, (1.0, 1.15))
    hd = h * 1.15
    shape = lambda: dr.rounded_rect(ctx, 8, 40, w - 16, hd - 52, 44)
    dr.soft_shadow(ctx, shape, offset=(0, 8), alpha=0.4)
    shape()
    ctx.set_source(dr.vertical_gradient(0, hd, (255, 196, 80), look.ORANGE))
    ctx.fill()
    dr.rounded_rect(ctx, 26, 58, w - 52, hd - 88, 30)
    ctx.set_source(dr.vertical_gradient(0, hd, look.WHITE, (255, 244, 214)))
    ctx.fill()
    # a ribbon across the top with a row of little hearts
    ctx.move_to(60, 8)
    ctx.line_to(w - 60, 8)
    ctx.line_to(w - 36, 42)
    ctx.line_to(w - 60, 76)
    ctx.line_to(60, 76)
    ctx.line_to(36, 42)
    ctx.close_path()
    ctx.set_source(dr.vertical_gradient(8, 76, look.mix(look.PINK, look.WHITE, 0.2), look.RED))
    ctx.fill()
    for i in range(5):
        x = w / 2 + (i - 2) * 50
        dr.star_path(ctx, x, 43, 15, 7)
        ctx.set_source_rgb(*look.rgb(look.WHITE if i % 2 else look.SUN))
        ctx.fill()
    return surface


def words_entry():
    """The home screen's way to the words: a card with writing lines and a short word on them
    in three colours, and a pencil writing its last letter; read as "writing words" without
    reading a word."""
    w, h = 360, 260
    surface, ctx = dr.canvas(w, h)
    _card(ctx, w, h, look.PINK, (255, 236, 246), 52, 16)
    left, right = 44, w - 44
    top, mid, base = 70, 124, 178
    ctx.set_line_width(4)
    for y, dashed in ((top, False), (mid, True), (base, False)):
        ctx.set_dash([14, 10] if dashed else [])
        ctx.move_to(left, y)
        ctx.line_to(right, y)
        ctx.set_source_rgb(*look.rgb(look.mix(look.BLUE, look.WHITE, 0.45)))
        ctx.stroke()
    ctx.set_dash([])
    # Three small letters that sit on the baseline, the x-height at the midline.
    for i, (letter, colour) in enumerate((("c", look.RED), ("a", look.BLUE), ("t", look.GREEN))):
        ctx.save()
        ctx.select_font_face(look.FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(110)
        e = ctx.text_extents(letter)
        ctx.move_to(78 + 78 * i - e.x_bearing - e.width / 2, base)
        ctx.text_path(letter)
        ctx.set_source_rgb(*look.rgb(colour))
        ctx.fill()
        ctx.restore()
    # A pencil leaning on the last letter, its tip at the baseline.
    ctx.save()
    ctx.translate(272, 178)
    ctx.rotate(math.radians(30))
    ctx.move_to(0, 0)
    ctx.line_to(-12, -30)
    ctx.line_to(12, -30)
    ctx.close_path()
    ctx.set_source_rgb(*look.rgb((245, 220, 180)))
    ctx.fill()
    ctx.move_to(0, 0)
    ctx.line_to(-5, -12)
    ctx.line_to(5, -12)
    ctx.close_path()
    ctx.set_source_rgb(*look.rgb(look.INK))
    ctx.fill()
    dr.rounded_rect(ctx, -12, -100, 24, 72, 4)
    ctx.set_source_rgb(*look.rgb(look.ORANGE))
    ctx.fill()
    dr.rounded_rect(ctx, -12, -116, 24, 20, 6)
    ctx.set_source_rgb(*look.rgb(look.PINK))
    ctx.fill()
    ctx.restore()
    return surface


def write_png(surface, path):
    surface.write_to_png(path)


def write_jpeg(surface, path):
    tmp = path + ".png"
    surface.write_to_png(tmp)
    subprocess.run(["convert", tmp, "-strip", "-quality", "85", "-sampling-factor", "2x2",
                    path], check=True)
    os.remove(tmp)


def write_all(out_dir):
    p = lambda n: os.path.join(out_dir, n)
    write_jpeg(background(), p("bg_img_1.jpg"))
    pictures = {
        "Select_A.png": select_a(), "Select_B.png": select_b(),
        "imgStar.png": star(150, True), "Star_1.png": star(76, False),
        "StarFill_3.png": star(76, True), "btn5.png": more_apps(),
        "SelectionBtn.png": selection_cell(), "PopUp_Bg.png": strip(), "Lock.png": lock(),
        "main_Home.png": _round_button(look.ORANGE, _icon_home),
        "Setting_menu.png": _round_button(look.PURPLE, _icon_menu),
        "Reply.png": _round_button(look.GREEN, _icon_replay),
        "Setting_prev.png": _round_button(look.BLUE, _icon_triangle(-1)),
        "Setting_next.png": _round_button(look.BLUE, _icon_triangle(1)),
        "mainPencil.png": pencil(), "GoodJobPopupBg.png": popup_panel(),
        "Words_entry.png": words_entry(),
    }
    for name, surface in pictures.items():
        write_png(surface, p(name))
