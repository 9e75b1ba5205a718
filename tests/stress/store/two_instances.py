#!/usr/bin/env python3
"""Instances of the game started at once on the same store, again and again: two trace capital
A (one in order, one in reverse), one a number. The store they meet is by turns missing, holding
the WAL of a killed run, closed cleanly with progress, or damaged. None may move a sound store
aside or fall back to memory, every write flushed survives (where two wrote one key, one of
their values), the practice counts of a glyph count every rating of it that was written, and
the progress that was there before survives; a damaged store is moved aside exactly once, with
its bytes."""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import store_attack as sa  # noqa: E402

CONDITIONS = ("missing", "WAL of a killed run", "closed with progress", "damaged")
# Each instance's script, the text of its family's rating and lock keys, and its family's id
# in the practice keys ("Practice_<id>_<index>_<field>").
INSTANCES = (("tracing-capital.txt", "CapitalLetter", "capital"), ("tracing-number.txt", "NumberLetter", "number"),
             ("tracing-capital-reversed.txt", "CapitalLetter", "capital"))
DAMAGED = b"not a store: " + bytes(range(256)) * 16


def play_events(events):
    """The events of an instance outside its seeding steps."""
    flags = {flag for flag, _ in sa.STEPS}
    play, seeding = [], False
    for e in events:
        seeding = seeding or (e.get("kind") == "store" and e.get("key") in flags)
        if not seeding:
            play.append(e)
        elif e.get("kind") == "flush":
            seeding = False
    return play


def play_writes(events):
    """The writes an instance made outside its seeding steps, with the value each last flushed."""
    return sa.Writes(play_events(events), {}).flushed


def ratings_written(events):
    """(family id, index) -> the ratings an instance wrote, in order."""
    ratings = {}
    for e in play_events(events):
        for family, family_id in sorted({(family, family_id) for _, family, family_id in INSTANCES}):
            prefix = "StarRating_%s_" % family
            key = e.get("key", "")
            if e.get("kind") == "store" and key.startswith(prefix) and key[len(prefix):].isdigit():
                ratings.setdefault((family_id, int(key[len(prefix):])), []).append(int(e["value"]))
    return ratings


def count_at(store, key):
    value = store.get(key, "")
    return int(value) if value.isdigit() else 0


def practice_problems(before, final, events):
    """Where a glyph's practice counts do not count every rating of it that the instances wrote."""
    ratings = {}
    for e in events:
        for glyph, values in ratings_written(e).items():
            ratings.setdefault(glyph, []).extend(values)
    found = []
    for (family_id, index), values in ratings.items():
        key = "Practice_%s_%d_%%s" % (family_id, index)
        expected = {"Attempts": count_at(before, key % "Attempts") + len(values),
                    "Low": count_at(before, key % "Low") + sum(1 for v in values if v <= 1),
                    "Best": max([count_at(before, key % "Best")] + values)}
        for field, value in expected.items():
            if count_at(final, key % field) != value:
                found.append("%s is %r after %d ratings %s, should be %d"
                             % (key % field, final.get(key % field), len(values), values, value))
    return found


def day_glyphs(store):
    """The glyphs completed over the days the time practised keeps ("Practice_DaySlot_<n>" =
    "<day> <seconds> <glyphs>") and their folded total ("Practice_DaysFolded" = "<seconds> <glyphs>")."""
    total = 0
    for key, value in store.items():
        parts = value.split()
        if key.startswith("Practice_Day") and len(parts) >= 2 and parts[-1].isdigit():
            total += int(parts[-1])
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--player", required=True, help="the tracegame-headless program")
    parser.add_argument("--scripts", default=sa.SCRIPTS, help="the folder of the tracing scripts")
    parser.add_argument("--trials", type=int, default=8)
    parser.add_argument("--seconds", type=float, default=0,
                        help="start no trial once this much time has gone (0: no limit); --trials still caps")
    parser.add_argument("--seed", type=int, default=random.randrange(1 << 30))
    args = parser.parse_args()
    deadline = time.monotonic() + args.seconds if args.seconds > 0 else float("inf")
    rng = random.Random(args.seed)
    figures = dict(trials=0, moved=0, lost=0, miscounted=0, memory=0, damaged=0, damaged_once=0)
    per_condition = dict.fromkeys(CONDITIONS, 0)
    failures = []

    with tempfile.TemporaryDirectory(prefix="store-two-") as work:
        store = os.path.join(work, "progress.db")
        logs = [os.path.join(work, "events-%d.jsonl" % i) for i in range(len(INSTANCES))]
        scripts = [os.path.join(args.scripts, script) for script, _, _ in INSTANCES]
        for n in range(args.trials):
            # Every condition is tried once before the clock may stop the run.
            if n >= len(CONDITIONS) and time.monotonic() >= deadline:
                break
            condition = CONDITIONS[n % len(CONDITIONS)]
            sa.remove_store(store)
            if condition == "WAL of a killed run":
                proc = subprocess.Popen(sa.player_command(args.player, rng.choice(scripts), store, logs[0]),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                sa.kill_after_lines(proc, logs[0], rng.randint(100, 500))
                proc.wait()
            elif condition == "closed with progress":
                done = sa.run_player(args.player, os.path.join(args.scripts, "tracing-small.txt"), store, logs[0])
                if done.returncode != 0:
                    sys.exit("two instances: tracing-small.txt does not run: " + done.stderr[-2000:])
            elif condition == "damaged":
                with open(store, "wb") as f:
                    f.write(DAMAGED)
            before = {} if condition == "damaged" else sa.read_store(store)
            for log in logs:
                if os.path.exists(log):
                    os.remove(log)

            order = list(range(len(INSTANCES)))
            rng.shuffle(order)
            procs = {}
            for i in order:
                procs[i] = subprocess.Popen(sa.player_command(args.player, scripts[i], store, logs[i]),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            figures["trials"] += 1
            per_condition[condition] += 1

            def fail(what):
                failures.append("trial %d (%s): %s" % (n, condition, what))

            events = []
            for i in range(len(INSTANCES)):
                _, err = procs[i].communicate(timeout=300)
                if procs[i].returncode != 0:
                    fail("instance %d ended with status %d: %s" % (i, procs[i].returncode, err[-2000:]))
                events.append(sa.read_events(logs[i]))

            trouble = [t for e in events for t in sa.store_trouble(e)]
            aside = sa.moved_aside(store)
            memory = [t for t in trouble if "memory" in t]
            figures["memory"] += len(memory)
            if condition == "damaged":
                figures["damaged"] += 1
                kept = b""
                if aside:
                    with open(os.path.join(work, aside[0]), "rb") as f:
                        kept = f.read()
                once = aside == ["progress.db.corrupt-1"] and kept == DAMAGED and len(trouble) == 1
                figures["damaged_once"] += once
                if not once:
                    fail("a damaged store should be moved aside once with its bytes: %s, %s" % (aside, trouble))
            else:
                figures["moved"] += len(aside)
                for t in trouble:
                    fail("store trouble: " + t)

            final = sa.read_store(store)
            if final is None:
                fail("the store cannot be read")
                continue
            expected = {key: {value} for key, value in before.items()}
            written = {}
            for i, (_, family, family_id) in enumerate(INSTANCES):
                for key, value in play_writes(events[i]).items():
                    if family not in key and not key.startswith(("Practice_%s_" % family_id, "Practice_Day")):
                        fail("instance %d wrote %s, outside its family" % (i, key))
                    written.setdefault(key, set()).add(value)
            expected.update(written)
            counted = {k for k in written if k.startswith("Practice_") and k.rsplit("_", 1)[1] in ("Attempts", "Low", "Best")}
            # The days' time and glyphs are sums over the instances: none lost, none counted twice
            # (a board still open when a player ends is a visit whose tail is never written).
            counted |= {k for k in expected if k.startswith("Practice_Day")}
            ratings = sum(len(v) for e in events for v in ratings_written(e).values())
            if not day_glyphs(before) <= day_glyphs(final) <= day_glyphs(before) + ratings:
                figures["miscounted"] += 1
                fail("the days' glyphs are %d, should be %d to %d + %d ratings"
                     % (day_glyphs(final), day_glyphs(before), day_glyphs(before), ratings))
            for key, values in expected.items():
                if key not in counted and final.get(key) not in values:
                    figures["lost"] += 1
                    fail("lost: %s should be %s, is %r" % (key, " or ".join(map(repr, sorted(values))), final.get(key)))
            for p in practice_problems(before, final, events):
                figures["miscounted"] += 1
                fail(p)
            for p in sa.complete_store_problems(final):
                fail(p)

    print("store instances at once (seed %d): trials %d (%s); moved aside %d, lost %d, miscounted %d, "
          "fell back to memory %d; damaged stores moved aside exactly once %d of %d"
          % (args.seed, figures["trials"], ", ".join("%s %d" % kv for kv in per_condition.items()), figures["moved"],
             figures["lost"], figures["miscounted"], figures["memory"], figures["damaged_once"], figures["damaged"]))
    for failure in failures[:30]:
        print("  " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
