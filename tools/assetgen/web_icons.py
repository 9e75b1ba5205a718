"""The browser app's icons, put together from the game's own pictures: the sky of the
backgrounds, capital A painted in the red pencil's colour as a traced glyph is, and a gold
star. Full-bleed squares with everything inside the middle 80%, so that one picture serves
both as a plain icon and as a maskable one that a launcher crops to a circle."""
import os
import sys

import cairo

import look
import ui_pictures

SIZES = (48, 72, 96, 144, 192, 512)
RED_PENCIL = (255, 0, 0)


def _picture(assets_dir, name):
    return cairo.ImageSurface.create_from_png(os.path.join(assets_dir, name))


def icon(assets_dir, size=512):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    ctx.scale(size / 512.0, size / 512.0)

    # The sky and hills of the game's background, its lower middle part, squared.
    sky = ui_pictures.background()
    ctx.save()
    ctx.scale(512.0 / 560.0, 512.0 / 560.0)
    ctx.set_source_surface(sky, -232, -208)
    ctx.get_source().set_filter(cairo.FILTER_GOOD)
    ctx.paint()
    ctx.restore()

    # The glyph picture as a mask: the pencil's paint shows only inside the letter.
    letter = _picture(assets_dir, "ph2_Fill_alphabet_1.png")
    box = 300.0
    scale = box / max(letter.get_width(), letter.get_height())
    ctx.save()
    ctx.translate(256 - letter.get_width() * scale / 2, 270 - letter.get_height() * scale / 2)
    ctx.scale(scale, scale)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.save()
    ctx.translate(-10, 0)
    ctx.mask_surface(letter, 0, 0)
    ctx.restore()
    ctx.set_source_rgb(*look.rgb(RED_PENCIL))
    ctx.mask_surface(letter, 0, 0)
    ctx.restore()

    star = _picture(assets_dir, "imgStar.png")
    ctx.save()
    ctx.translate(300, 108)
    ctx.scale(92.0 / star.get_width(), 92.0 / star.get_height())
    ctx.set_source_surface(star, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_GOOD)
    ctx.paint()
    ctx.restore()
    return surface


def scaled(picture, size):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    ctx.scale(size / picture.get_width(), size / picture.get_height())
    ctx.set_source_surface(picture, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    ctx.paint()
    return surface


def write_all(assets_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    big = icon(assets_dir, 512)
    for size in SIZES:
        picture = big if size == 512 else scaled(big, size)
        picture.write_to_png(os.path.join(out_dir, f"icon-{size}.png"))


if __name__ == "__main__":
    write_all(*sys.argv[1:3])
