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
