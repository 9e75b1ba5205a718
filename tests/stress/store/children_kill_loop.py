#!/usr/bin/env python3
"""Kill -9 loop over the first change a store from before children gets: a child played on a
store (a traced glyph, its history), then the headless player starts with --child for a
second child and is killed at a random line of its event log, again and again. After every
kill, on the files as the kill left them: the first child's keys are exactly as they were, and
the store is either the old one (no children keys; a second child's keys, if any, belong to no
listed child) or holds the whole new child (listed, named, every key of a first launch). The
next launch with the same --child then finds the child whole."""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import store_attack as sa  # noqa: E402

PREFIX = "Child2:"


def first_childs(rows):
    return {k: v for k, v in rows.items() if not k.startswith("Child") and not k.startswith("Children_")}


def child_problems(rows, prefix):
    """What a seeded child's keys lack, as the first launch seeds them."""
    own = {k[len(prefix):]: v for k, v in rows.items() if k.startswith(prefix)}
    return ["the new child's " + p for p in sa.complete_store_problems(own)]


class Loop:
    def __init__(self, args, work):
        self.args = args
        self.rng = random.Random(args.seed)
        self.old = os.path.join(work, "old.db")
        self.store = os.path.join(work, "progress.db")
        self.events = os.path.join(work, "events.jsonl")
        self.idle = sa.idle_script(work)
        self.figures = dict(kills=0, old=0, whole=0, finished=0)
        self.failures = []

    def fail(self, trial, what):
        self.failures.append("trial %d: %s" % (trial, what))

    def prepare(self):
        """The store from before, and how many log lines a whole run with --child writes."""
        done = sa.run_player(self.args.player, os.path.join(sa.SCRIPTS, "tracing-capital.txt"), self.old, self.events)
        if done.returncode != 0:
            sys.exit("children kill loop: the tracing does not run: " + done.stderr[-2000:])
        self.before = sa.read_store(self.old)
        if self.before.get("StarRating_CapitalLetter_0") not in ("1", "2", "3"):
            sys.exit("children kill loop: the tracing left no rating")
        self.copy_old()
        done = sa.run_player(self.args.player, self.idle, self.store, self.events, "--child", "Ben")
        if done.returncode != 0:
            sys.exit("children kill loop: --child does not run: " + done.stderr[-2000:])
        events = sa.read_events(self.events)
        self.lines = len(events)
        listed = next(i for i, e in enumerate(events) if e.get("key") == "Children_List")
        self.list_flush = next(i for i in range(listed, len(events)) if events[i].get("kind") == "flush") + 1

    def copy_old(self):
        sa.remove_store(self.store)
        for source, target in zip(sa.store_files(self.old), sa.store_files(self.store)):
            if os.path.exists(source):
                shutil.copyfile(source, target)

    def trial(self, n):
        self.copy_old()
        if os.path.exists(self.events):
            os.remove(self.events)
        proc = subprocess.Popen(sa.player_command(self.args.player, self.idle, self.store, self.events, "--child", "Ben"),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Anywhere in the run, or close around the commit that makes the child exist.
        if self.rng.random() < 0.5:
            at = self.rng.randint(0, self.lines)
        else:
            at = self.rng.randint(max(0, self.list_flush - 8), min(self.lines, self.list_flush + 4))
        killed = sa.kill_after_lines(proc, self.events, at)
        proc.wait()
        self.figures["kills" if killed else "finished"] += 1
        rows = sa.read_store(self.store)
        if rows is None:
            return self.fail(n, "the store cannot be read after the kill")
        if first_childs(rows) != first_childs(self.before):
            self.fail(n, "the first child's keys changed")
        if rows.get("Children_List", "") == "":
            self.figures["old"] += 1
            for key in rows:
                if key.startswith("Children_"):
                    self.fail(n, "%s without the children's list" % key)
        else:
            self.figures["whole"] += 1
            if rows.get("Children_List") != "1,2" or rows.get("Children_2_Name") != "Ben":
                self.fail(n, "a half-made list: %r, %r" % (rows.get("Children_List"), rows.get("Children_2_Name")))
            for p in child_problems(rows, PREFIX):
                self.fail(n, p)

        done = sa.run_player(self.args.player, self.idle, self.store, self.events, "--child", "Ben")
        after = sa.read_store(self.store)
        if done.returncode != 0 or after is None:
            return self.fail(n, "the launch after the kill failed: " + done.stderr[-2000:])
        if first_childs(after) != first_childs(self.before):
            self.fail(n, "the launch after the kill changed the first child's keys")
        if after.get("Children_List") != "1,2":
            self.fail(n, "after the kill, the list is %r" % after.get("Children_List"))
        for p in child_problems(after, PREFIX):
            self.fail(n, "after the kill: " + p)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sa.add_loop_arguments(parser)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="children-kill-") as work:
        loop = Loop(args, work)
        loop.prepare()
        sa.run_trials(loop, args)
        f = loop.figures
        print("children kill loop (seed %d): kills %d, runs that ended before the kill %d; left the old store %d, "
              "the whole new child %d" % (args.seed, f["kills"], f["finished"], f["old"], f["whole"]))
        for failure in loop.failures[:30]:
            print("  " + failure)
        return 1 if loop.failures else 0


if __name__ == "__main__":
    sys.exit(main())
