"""The shared palette and font of every picture, so that the screens look like one app."""

FONT = "Comic Neue"          # rounded, friendly; Debian fonts-comic-neue
FONT_FALLBACK = "Liberation Sans"

WHITE = (255, 255, 255)
INK = (38, 48, 96)             # glyph outline, text on buttons: deep navy
TRACK = (226, 240, 255)        # glyph body seen through the board's hole
BOARD_SURFACE = (255, 253, 244)
BOARD_FRAME = (54, 138, 222)
BOARD_FRAME_DARK = (32, 96, 176)
BOARD_FRAME_LIGHT = (120, 186, 245)
SKY_TOP = (120, 200, 255)
SKY_BOTTOM = (200, 236, 255)
GRASS = (120, 200, 90)
GRASS_DARK = (86, 168, 64)
SUN = (255, 214, 64)
STAR = (255, 200, 40)
STAR_DARK = (232, 150, 20)
RED = (236, 72, 60)
ORANGE = (248, 153, 29)
GREEN = (84, 180, 70)
BLUE = (62, 120, 210)
PURPLE = (140, 80, 190)
PINK = (240, 110, 160)
# Start dots and arrows of strokes 1, 2, 3, ... in turn.
STROKE_COLOURS = (RED, BLUE, GREEN, PURPLE)


def rgb(colour, scale=1.0):
    return tuple(min(1.0, c / 255.0 * scale) for c in colour)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))
