"""The board's limits on a glyph's table, read from the header that sizes its arrays
(tracing/glyph_limits.h), and the check of every table against them: a glyph with more
checkpoints than the board holds, an index past its checkpoints, or more gates than the board
has latches is refused with the glyph's name, before any source is written.
"""
import os
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tracing", "glyph_limits.h")
NAMES = ("kMaxCheckpoints", "kCheckpointDoneEntries", "kGateLatches", "kCheckpointCapacity")


class TableError(ValueError):
    """A table the board cannot hold."""


def read_limits(path=HEADER):
    with open(path) as f:
        found = dict(re.findall(r"constexpr\s+int\s+(k\w+)\s*=\s*(\d+)\s*;", f.read()))
    missing = [n for n in NAMES if n not in found]
    if missing:
        raise TableError(f"{os.path.relpath(path)} does not define {', '.join(missing)}")
    return {n: int(found[n]) for n in NAMES}


def check_family(family, glyphs, limits=None):
    """Raises TableError for the first glyph of `family` whose table the board cannot hold."""
    limits = limits or read_limits()
    done_size = family["checkpointDoneSize"]
    if done_size > limits["kCheckpointDoneEntries"]:
        raise TableError(f"{family['id']}: checkpointDoneSize {done_size}, the board holds "
                         f"{limits['kCheckpointDoneEntries']} (kCheckpointDoneEntries)")
    for g in glyphs:
        _check_glyph(f"{family['id']} {g.name} ({g.number})", g, done_size, limits)


def _check_glyph(name, glyph, done_size, limits):
    table = glyph.table
    n = len(table.points)
    most = min(limits["kMaxCheckpoints"], limits["kCheckpointCapacity"], done_size)
    if n > most:
        raise TableError(f"{name}: {n} checkpoints, the board holds {most} "
                         "(kMaxCheckpoints, kCheckpointCapacity, checkpointDoneSize)")
    if len(table.gates) > limits["kGateLatches"]:
        raise TableError(f"{name}: {len(table.gates)} gates, the board has "
                         f"{limits['kGateLatches']} latches (kGateLatches)")
    indices = [("gated", table.gated)]
    indices += [(f"gate {i + 1}", list(c) + list(r)) for i, (c, r) in enumerate(table.gates)]
    indices += [(f"stroke {i + 1}", s) for i, s in enumerate(glyph.stroke_checkpoints)]
    for where, values in indices:
        wrong = [v for v in values if not 0 <= v < n]
        if wrong:
            raise TableError(f"{name}: {where} names checkpoint {wrong[0]}, it has {n} (0 to {n - 1})")
