#!/usr/bin/env python3
"""Two instances of the game started at once on the same store, again and again: one traces a
capital letter, the other a number. The store they meet is by turns missing, holding the WAL
of a killed run, closed cleanly with progress, or damaged. Neither may move a sound store aside
or fall back to memory, every write either flushed survives, and so does the progress that was
there before; a damaged store is moved aside exactly once, with its bytes."""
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
INSTANCES = (("tracing-capital.txt", "CapitalLetter", "capital"), ("tracing-number.txt", "NumberLetter", "number"))
DAMAGED = b"not a store: " + bytes(range(256)) * 16


def play_writes(events):
    """The writes an instance made outside its seeding steps, with the value each last flushed."""
    flags = {flag for flag, _ in sa.STEPS}
    play, seeding = [], False
    for e in events:
        seeding = seeding or (e.get("kind") == "store" and e.get("key") in flags)
        if not seeding:
            play.append(e)
        elif e.get("kind") == "flush":
            seeding = False
    return sa.Writes(play, {}).flushed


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
    figures = dict(trials=0, moved=0, lost=0, memory=0, damaged=0, damaged_once=0)
    per_condition = dict.fromkeys(CONDITIONS, 0)
    failures = []

    with tempfile.TemporaryDirectory(prefix="store-two-") as work:
        store = os.path.join(work, "progress.db")
        logs = [os.path.join(work, "events-%d.jsonl" % i) for i in range(2)]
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

            order = [0, 1] if rng.random() < 0.5 else [1, 0]
            procs = {}
            for i in order:
                procs[i] = subprocess.Popen(sa.player_command(args.player, scripts[i], store, logs[i]),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            figures["trials"] += 1
            per_condition[condition] += 1

            def fail(what):
                failures.append("trial %d (%s): %s" % (n, condition, what))

            events = []
            for i in (0, 1):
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
            expected = dict(before)
            for i, (_, family, family_id) in enumerate(INSTANCES):
                for key, value in play_writes(events[i]).items():
                    if family not in key and not key.startswith("Practice_%s_" % family_id):
                        fail("instance %d wrote %s, outside its family" % (i, key))
                    expected[key] = value
            for key, value in expected.items():
                if final.get(key) != value:
                    figures["lost"] += 1
                    fail("lost: %s should be %r, is %r" % (key, value, final.get(key)))
            for p in sa.complete_store_problems(final):
                fail(p)

    print("store two instances (seed %d): trials %d (%s); moved aside %d, lost %d, fell back to memory %d; "
          "damaged stores moved aside exactly once %d of %d"
          % (args.seed, figures["trials"], ", ".join("%s %d" % kv for kv in per_condition.items()), figures["moved"],
             figures["lost"], figures["memory"], figures["damaged_once"], figures["damaged"]))
    for failure in failures[:30]:
        print("  " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
