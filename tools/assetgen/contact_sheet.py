"""Contact sheets for looking at the generated pictures (written under docs/)."""
import math
import os

import cairo

import glyph_geometry as geo
import glyph_pictures as gp
import look


def glyph_sheet(glyphs, path, columns=9, cell=240):
    """Each glyph as the board shows it: arrows under the fill's hole, outline on top,
    the canvas frame, and every marker (with its hit box) drawn in table order."""
    rows = math.ceil(len(glyphs) / columns)
    sheet = cairo.ImageSurface(cairo.FORMAT_RGB24, columns * cell, rows * cell)
    ctx = cairo.Context(sheet)
    ctx.set_source_rgb(*look.rgb(look.BOARD_SURFACE))
    ctx.paint()
    x0, y0, x1, y1 = geo.CANVAS
    zoom = cell / (x1 - x0 + 20)
    for i, g in enumerate(glyphs):
        ox, oy = (i % columns) * cell, (i // columns) * cell
        ctx.save()
        ctx.translate(ox, oy)
        # design -> cell: canvas fills the cell, y up
        ctx.transform(cairo.Matrix(zoom, 0, 0, -zoom, -(x0 - 10) * zoom, (y1 + 10) * zoom))
        for pic in (gp.draw_arrows(g), gp.draw_outline(g)):
            ctx.save()
            inv = gp.design_to_picture(g.family)
            inv.invert()
            ctx.transform(inv)
            if pic is not None:
                fill = gp.draw_fill(g)
                ctx.set_source_surface(pic, 0, 0)
                ctx.mask_surface(fill, 0, 0) if pic is not None and False else ctx.paint()
            ctx.restore()
        ctx.set_line_width(1.0 / zoom)
        ctx.set_source_rgb(0.7, 0.7, 0.7)
        ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
        ctx.stroke()
        for k, (mx, my) in enumerate(g.markers):
            ctx.set_source_rgba(0.9, 0.1, 0.5, 0.9)
            ctx.arc(mx, my, 4.0, 0, 2 * math.pi)
            ctx.fill()
            ctx.set_source_rgba(0.9, 0.1, 0.5, 0.25)
            ctx.rectangle(mx - 30, my - 30, 60, 60)
            ctx.set_line_width(1.0 / zoom)
            ctx.stroke()
            ctx.save()
            ctx.translate(mx + 6, my + 6)
            ctx.scale(1, -1)
            ctx.set_source_rgb(0.6, 0.0, 0.3)
            ctx.set_font_size(14)
            ctx.show_text(str(k))
            ctx.restore()
        ctx.restore()
    sheet.write_to_png(path)


def write_all(glyphs, assets_dir, docs_dir):
    glyph_sheet(glyphs, os.path.join(docs_dir, "assets-glyphs.png"))
    pictures_sheet(glyphs, assets_dir, os.path.join(docs_dir, "assets-pictures.png"))


class Screen:
    """A 1024 x 768 design frame (y up) on which pictures are placed the way the game does:
    by centre, with a scale pair, optionally mirrored."""

    def __init__(self, assets_dir):
        self.assets = assets_dir
        self.surface = cairo.ImageSurface(cairo.FORMAT_RGB24, 1024, 768)
        self.ctx = cairo.Context(self.surface)
        self.cache = {}

    def picture(self, name):
        if name not in self.cache:
            path = os.path.join(self.assets, name)
            if name.endswith(".jpg"):
                import subprocess
                tmp = "/tmp/_sheet_" + name + ".png"
                subprocess.run(["convert", path, tmp], check=True)
                path = tmp
            self.cache[name] = cairo.ImageSurface.create_from_png(path)
        return self.cache[name]

    def place(self, name, at, scale=(1.0, 1.0), flip=False, parent=None, tint=None, alpha=1.0):
        """Draws `name` centred on `at`; with parent (x, y, kx, ky, w, h) `at` is in the
        parent's pixel frame (y up) and the scale is plain, as for child nodes."""
        pic = self.picture(name)
        w, h = pic.get_width(), pic.get_height()
        ctx = self.ctx
        ctx.save()
        ctx.translate(0, 768)
        ctx.scale(1, -1)
        if parent:
            px, py, pkx, pky, pw, ph = parent
            ctx.translate(px, py)
            ctx.scale(pkx, pky)
            ctx.translate(-pw / 2, -ph / 2)
        ctx.translate(*at)
        ctx.scale(scale[0] * (-1 if flip else 1), -scale[1])
        ctx.translate(-w / 2, -h / 2)
        if tint:
            ctx.push_group()
            ctx.set_source_surface(pic, 0, 0)
            ctx.paint()
            ctx.set_operator(cairo.OPERATOR_MULTIPLY)
            ctx.set_source_rgb(*look.rgb(tint))
            ctx.mask_surface(pic, 0, 0)
            ctx.pop_group_to_source()
        else:
            ctx.set_source_surface(pic, 0, 0)
        ctx.paint_with_alpha(alpha)
        ctx.restore()
        return (at[0], at[1], scale[0], scale[1], w, h) if not parent else None

    def text(self, s, at, size, parent=None):
        ctx = self.ctx
        ctx.save()
        ctx.translate(0, 768)
        ctx.scale(1, -1)
        if parent:
            px, py, pkx, pky, pw, ph = parent
            ctx.translate(px, py)
            ctx.scale(pkx, pky)
            ctx.translate(-pw / 2, -ph / 2)
        ctx.translate(*at)
        ctx.scale(1, -1)
        ctx.select_font_face("Liberation Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(size)
        e = ctx.text_extents(s)
        ctx.move_to(-e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2)
        ctx.set_source_rgb(0, 0, 0)
        ctx.show_text(s)
        ctx.restore()

    def shade(self, alpha):
        self.ctx.set_source_rgba(0, 0, 0, alpha)
        self.ctx.paint()


def home_screen(assets):
    s = Screen(assets)
    s.place("bg_img_1.jpg", (512, 384))
    b = s.place("Select_A.png", (680, 935), (0.26, 0.26))
    s.place("imgStar.png", (b[4] / 2, b[5] / 2), (2, 2), parent=b)
    for name, at, label, flip in (("Select_A.png", (512, 534), "A", False),
                                  ("Select_B.png", (262, 234), "a", False),
                                  ("Select_B.png", (762, 234), "1", True)):
        p = s.place(name, at, (0.5, 0.6), flip=flip)
        s.text(label, (p[4] / 2, p[5] / 2), 200, parent=p)
    m = s.place("btn5.png", (140, 685), (0.65, 0.65), flip=True)
    s.text("More", (m[4] / 3, m[5] / 1.6), 30, parent=m)
    s.text("Apps", (m[4] / 3, m[5] / 2.5), 30, parent=m)
    return s.surface


def level_screen(assets):
    s = Screen(assets)
    s.place("bg_img_1.jpg", (512, 384))
    for i in range(12):
        c, r = i % 4, i // 4 + 1
        p = s.place("SelectionBtn.png", (135 + 250 * c, 82 + 748 - 60 - 190 * r), (0.4, 0.4))
        w, h = p[4], p[5]
        s.text(chr(ord("A") + i), (w * 0.5, h / 1.4), 130, parent=p)
        s.place("PopUp_Bg.png", (w * 0.5, h * 0.5), (1.0, 0.2), parent=p)
        rating = i % 4
        for k, at in enumerate(((w * 0.5 - 100, h / 3), (w * 0.5, h * 0.25), (w * 0.5 + 100, h / 3))):
            s.place("StarFill_3.png" if k < rating else "Star_1.png", at, (1.2, 1.2), parent=p)
        if i >= 6:
            s.place("Lock.png", (w * 0.5, h * 0.5), parent=p)
    s.place("Setting_prev.png", (50, 720))
    return s.surface


def tracing_screen(assets, glyph, popup=False):
    import glyph_pictures as gp
    outline, fill, arrows = gp.NAMES[glyph.family]
    k = geo.PICTURE_SCALE[glyph.family]
    s = Screen(assets)
    s.place("bg_img_1.jpg", (512, 384))
    s.place("Coman_Board.png", (512, 482), (1, 1.3))
    s.place(arrows % glyph.number, (512, 482), k)
    # paint over the first strokes, clipped to the canvas, as a child would
    ctx = s.ctx
    ctx.save()
    ctx.translate(0, 768)
    ctx.scale(1, -1)
    x0, y0, x1, y1 = geo.CANVAS
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    ctx.clip()
    ctx.set_source_rgb(*look.rgb((239, 85, 34)))
    ctx.set_line_width(50)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    line = glyph.strokes[0]
    ctx.move_to(*line[0])
    for pt in line[1:len(line) * 2 // 3]:
        ctx.line_to(pt[0] + 3, pt[1] - 4)
    ctx.stroke()
    ctx.restore()
    # mask: board cut with the fill's alpha cut out
    ctx.push_group()
    s.place("Coman_BoardCut.png", (512, 475), (0.8, 0.55))
    ctx.set_operator(cairo.OPERATOR_DEST_OUT)
    s.place(fill % glyph.number, (512, 482), k)
    ctx.pop_group_to_source()
    ctx.paint()
    s.place(outline % glyph.number, (512, 482), k)
    ctx.save()
    ctx.rectangle(0, 768 - 190, 1024, 190)
    ctx.set_source_rgba(1, 1, 1, 150 / 255)
    ctx.fill()
    ctx.restore()
    colours = [(100, 173, 69), (205, 220, 57), (246, 235, 57), (248, 186, 21), (248, 153, 29),
               (239, 85, 34), (236, 51, 35), (166, 29, 75), (124, 54, 146), (70, 46, 144),
               (62, 92, 169), (7, 145, 204)]
    for i, c in enumerate(colours):
        s.place("mainPencil.png", (70 + 80 * i, 70), (0.4, 0.5), tint=c)
    for name, at in (("main_Home.png", (50, 720)), ("Setting_menu.png", (150, 720)),
                     ("Reply.png", (50, 620)), ("Setting_prev.png", (870, 720)),
                     ("Setting_next.png", (970, 720))):
        s.place(name, at, (0.85, 1))
    if popup:
        s.shade(170 / 255)
        p = s.place("GoodJobPopupBg.png", (512, 384), (1, 1.15))
        w, h = p[4], p[5]
        for name, at in (("Setting_prev.png", (w / 2 - 130, h / 2.3)), ("Reply.png", (w / 2, h / 2.3)),
                         ("Setting_next.png", (w / 2 + 130, h / 2.3)),
                         ("main_Home.png", (w / 2 - 70, h / 4)), ("Setting_menu.png", (w / 2 + 70, h / 4))):
            s.place(name, at, (0.9, 0.9), parent=p)
        for name, at in (("StarFill_3.png", (w / 2 - 80, h / 1.5)), ("StarFill_3.png", (w / 2, h / 1.4)),
                         ("Star_1.png", (w / 2 + 80, h / 1.5))):
            s.place(name, at, parent=p)
    return s.surface


def pictures_sheet(glyphs, assets_dir, path):
    """The four kinds of screen, each at half size, built from the generated pictures."""
    by_name = {(g.family, g.name): g for g in glyphs}
    shots = [home_screen(assets_dir), level_screen(assets_dir),
             tracing_screen(assets_dir, by_name[("capital", "B")]),
             tracing_screen(assets_dir, by_name[("small", "a")], popup=True)]
    sheet = cairo.ImageSurface(cairo.FORMAT_RGB24, 1024, 768)
    ctx = cairo.Context(sheet)
    for i, shot in enumerate(shots):
        ctx.save()
        ctx.translate((i % 2) * 512, (i // 2) * 384)
        ctx.scale(0.5, 0.5)
        ctx.set_source_surface(shot, 0, 0)
        ctx.paint()
        ctx.restore()
    sheet.write_to_png(path)
