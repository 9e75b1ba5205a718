#!/usr/bin/env python3
"""Kill -9 loop over the progress store. The game (the headless player) plays a tracing script
on one store and is killed at a random moment, again and again: on first launches (a fresh
store, killed around the seeding) and on later ones (killed while a glyph is traced and rated).
After every kill, on the files as the kill left them: no write the game had flushed is lost, no
seeding step is partial, nothing was moved aside; then the next launch opens the store as it
is and finds every key of the families. With --seeded-by, every trial is a first launch on a store
that an older build (one with fewer families) seeded, killed inside the newcomers' own seeding
step."""
import argparse
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import store_attack as sa  # noqa: E402

TRACING_SCRIPTS = ("tracing-capital.txt", "tracing-capital-reversed.txt", "tracing-small.txt", "tracing-number.txt")


def seeding_span(events):
    """The log lines from the first store write to the flush that ends the seeding."""
    first = next(i for i, e in enumerate(events) if e.get("kind") == "store")
    last_unlock = max(i for i, e in enumerate(events)
                      if e.get("kind") == "store" and e.get("key") == sa.STEPS[-1][1][-1][1] % 0)
    end = next(i for i in range(last_unlock, len(events)) if events[i].get("kind") == "flush")
    return first, end


class Loop:
    def __init__(self, args, work):
        self.args = args
        self.rng = random.Random(args.seed)
        self.store = os.path.join(work, "progress.db")
        self.events = os.path.join(work, "events.jsonl")
        self.after = os.path.join(work, "after.jsonl")
        self.idle = sa.idle_script(work)
        self.scripts = [os.path.join(args.scripts, name) for name in TRACING_SCRIPTS]
        self.figures = dict(kills=0, first=0, later=0, mid_seeding=0, finished=0, flushed=0, keys=0,
                            lost=0, partial=0, relaunches=0, complete=0)
        self.failures = []
        self.first_runs = {}  # script: (lines of a whole first launch, the seeding's span)
        self.later_runs = {}  # script: lines of a whole later launch

    def fail(self, trial, what):
        self.failures.append("trial %d: %s" % (trial, what))

    def calibrate(self):
        """How many log lines each script's first and later launches write when nothing kills
        them (which also proves that the scripts run)."""
        for script in self.scripts:
            self.fresh_store()
            for runs in (self.first_runs, self.later_runs):
                done = sa.run_player(self.args.player, script, self.store, self.events)
                if done.returncode != 0:
                    sys.exit("kill loop: %s does not run: %s" % (script, done.stderr[-2000:]))
                events = sa.read_events(self.events)
                runs[script] = (len(events), seeding_span(events)) if runs is self.first_runs else len(events)
        sa.remove_store(self.store)

    def fresh_store(self):
        sa.remove_store(self.store)
        if self.args.seeded_by:
            done = sa.run_player(self.args.seeded_by, self.idle, self.store, self.events)
            if done.returncode != 0:
                sys.exit("kill loop: %s does not run: %s" % (self.args.seeded_by, done.stderr[-2000:]))

    def trial(self, n):
        # Over stores an older build seeded, every trial is a first launch of the newer one.
        first = n % 3 == 0 or bool(self.args.seeded_by)
        if first:
            self.fresh_store()
        before = sa.read_store(self.store)
        script = self.rng.choice(self.scripts)
        for log in (self.events, self.after):
            if os.path.exists(log):
                os.remove(log)  # a run killed before it opens its log must not be judged by the last one
        proc = subprocess.Popen(sa.player_command(self.args.player, script, self.store, self.events),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if first:
            # Before the first write (the store's open), inside the seeding, or later in play.
            total, (seed_start, seed_end) = self.first_runs[script]
            ranges = [(0, seed_start), (seed_start, seed_end), (seed_end, total)]
            # Over an older build's stores the kills aim at the newcomers' step.
            start, end = ranges[1] if self.args.seeded_by else ranges[self.rng.randrange(3)]
        else:
            start, end = 0, self.later_runs[script]
        killed = sa.kill_after_lines(proc, self.events, self.rng.randint(start, end))
        proc.wait()
        if not killed:
            self.figures["finished"] += 1
            if proc.returncode != 0:
                self.fail(n, "the player ended with status %d" % proc.returncode)
        else:
            self.figures["kills"] += 1
            self.figures["first" if first else "later"] += 1

        events = sa.read_events(self.events)
        writes = sa.Writes(events, before)
        self.figures["flushed"] += writes.flushed_count
        self.figures["keys"] += len(writes.flushed)
        if killed and sa.inside_seeding(events):
            self.figures["mid_seeding"] += 1

        actual = sa.read_store(self.store)
        if actual is None:
            self.fail(n, "the store cannot be read after the kill")
            return
        lost = writes.problems(actual)
        partial = sa.seeding_problems(actual)
        self.figures["lost"] += sum(p.startswith("lost") for p in lost)
        self.figures["partial"] += bool(partial)
        for p in lost + partial + ["store trouble: " + t for t in sa.store_trouble(events)]:
            self.fail(n, p)
        if sa.moved_aside(self.store):
            self.fail(n, "moved aside: %s" % sa.moved_aside(self.store))

        # The next launch opens what the kill left, seeds what is missing and writes nothing else.
        after = sa.run_player(self.args.player, self.idle, self.store, self.after, "--dump-store")
        self.figures["relaunches"] += 1
        if after.returncode != 0:
            self.fail(n, "the launch after the kill ended with status %d: %s" % (after.returncode, after.stderr[-2000:]))
            return
        dumped = sa.dumped_store(after.stdout)
        after_events = sa.read_events(self.after)
        incomplete = sa.complete_store_problems(dumped)
        self.figures["complete"] += not incomplete
        for p in incomplete + ["store trouble after: " + t for t in sa.store_trouble(after_events)]:
            self.fail(n, "after the kill: " + p)
        seeded = {e["key"] for e in after_events if e.get("kind") == "store"}
        for key, value in actual.items():
            if key not in seeded and dumped.get(key) != value:
                self.fail(n, "the launch after the kill changed %s from %r to %r" % (key, value, dumped.get(key)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sa.add_loop_arguments(parser)
    parser.add_argument("--scripts", default=sa.SCRIPTS, help="the folder of the tracing scripts")
    parser.add_argument("--families", help="the families.json the player's table was written from (default: the game's)")
    parser.add_argument("--seeded-by", help="a player whose launch seeds each first launch's store first")
    args = parser.parse_args()
    if args.families:
        sa.STEPS = sa.seeding_steps(args.families)
    with tempfile.TemporaryDirectory(prefix="store-kill-") as work:
        loop = Loop(args, work)
        loop.calibrate()
        sa.run_trials(loop, args)
        f = loop.figures
        print("store kill loop (seed %d): kills %d (first launches %d, later launches %d), killed inside a "
              "seeding step %d, runs that ended before the kill %d; flushed writes checked %d (keys checked %d), "
              "lost %d; seeding left partial %d; launches after a kill that found every key %d of %d"
              % (args.seed, f["kills"], f["first"], f["later"], f["mid_seeding"], f["finished"], f["flushed"],
                 f["keys"], f["lost"], f["partial"], f["complete"],
                 f["relaunches"]))
        for failure in loop.failures[:30]:
            print("  " + failure)
        return 1 if loop.failures else 0


if __name__ == "__main__":
    sys.exit(main())
