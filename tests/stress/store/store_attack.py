"""What the store attacks share: the key families, running the headless player, reading its
event log and a store file, and the checks of what a store must hold."""
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))


def seeding_steps(families_file=os.path.join(ROOT, "tools", "assetgen", "families.json")):
    """Each seeding step's flag with the (rating key, lock key, glyph count) of its families,
    in the order the game runs them, from the family list the game's table is written from."""
    sys.path.insert(0, os.path.join(ROOT, "tools", "assetgen"))
    import families as fam  # noqa: E402
    steps = {}
    for f in fam.read_families(families_file):
        steps.setdefault(fam.seeding_flag(f), []).append((f["ratingKey"], f["lockKey"], f["glyphs"]))
    return tuple(steps.items())


STEPS = seeding_steps()
# Tracing scripts for a 1024 x 768 view: capital A, in order and reversed; small b; number 0.
SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scripts")
STORE_TROUBLE = ("moved it to", "kept in memory", "cannot use", "could not")


def step_keys(step):
    """The rating and lock keys that a seeding step writes, with the values each must hold."""
    keys = {}
    for rating, lock, count in step[1]:
        for i in range(count):
            keys[rating % i] = ("0", "1", "2", "3")
            keys[lock % i] = ("0", "1")
    return keys


def store_files(path):
    return [path + suffix for suffix in ("", "-wal", "-shm", "-journal")]


def remove_store(path):
    folder = os.path.dirname(path)
    base = os.path.basename(path)
    for name in os.listdir(folder):
        if name.startswith(base):
            os.remove(os.path.join(folder, name))


def moved_aside(path):
    folder, base = os.path.split(path)
    return sorted(n for n in os.listdir(folder) if n.startswith(base + ".corrupt-"))


def read_store(path):
    """Every row of the store, read from a copy of its files so that the store itself stays as
    it was left (a killed run's WAL included). None when the copy cannot be read."""
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "copy.db")
        for source, target in zip(store_files(path), store_files(copy)):
            if os.path.exists(source) and not source.endswith("-shm"):
                shutil.copyfile(source, target)
        if not os.path.exists(copy):
            return {}
        try:
            db = sqlite3.connect(copy)
            tables = {r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")}
            rows = dict(db.execute("SELECT key, value FROM kv")) if "kv" in tables else {}
            db.close()
            return rows
        except sqlite3.Error:
            return None


def read_events(path):
    """The event log's objects; a line cut short by a kill is dropped."""
    events = []
    if not os.path.exists(path):
        return events
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            try:
                events.append(json.loads(line))
            except json.JSONDecodeError:
                pass
    return events


class Writes:
    """The store writes of one run, split at its last flush: what must be in the file after a
    kill, and what may be (written, and maybe committed just before the kill)."""

    def __init__(self, events, before):
        self.flushed = dict(before)
        self.pending = {}
        self.flushed_count = 0
        count = 0
        for e in events:
            if e.get("kind") == "store":
                self.pending.setdefault(e["key"], []).append(e["value"])
                count += 1
            elif e.get("kind") == "flush":
                for key, values in self.pending.items():
                    self.flushed[key] = values[-1]
                self.pending = {}
                self.flushed_count += count
                count = 0

    def problems(self, actual):
        found = []
        for key, value in self.flushed.items():
            if actual.get(key) != value and actual.get(key) not in self.pending.get(key, ()):
                found.append("lost: %s should be %r, is %r" % (key, value, actual.get(key)))
        for key, value in actual.items():
            if key not in self.flushed and value not in self.pending.get(key, ()):
                found.append("from nowhere: %s = %r" % (key, value))
        return found


def seeding_problems(actual):
    """A step is in the store whole (its flag and every key, with a valid value) or not at all."""
    found = []
    for flag, families in STEPS:
        keys = step_keys((flag, families))
        present = [k for k in keys if k in actual]
        if actual.get(flag) == "true":
            missing = [k for k in keys if k not in actual or actual[k] not in keys[k]]
            if missing:
                found.append("%s is set but %d of its keys are missing or invalid (%s...)" % (flag, len(missing), missing[0]))
            first_locks = [lock % 0 for _, lock, _ in families]
            if any(actual.get(k) != "1" for k in first_locks):
                found.append("%s is set but a first glyph is locked" % flag)
        elif present:
            found.append("%s is not set but %d of its keys exist" % (flag, len(present)))
    return found


def inside_seeding(events):
    """Whether the log ends inside a seeding step: its flag written, its last unlock not yet
    flushed."""
    for flag, families in STEPS:
        last_unlock = families[-1][1] % 0
        started = done = False
        unlock_seen = False
        for e in events:
            if e.get("kind") == "store" and e.get("key") == flag:
                started = True
            elif started and e.get("kind") == "store" and e.get("key") == last_unlock and e.get("value") == "1":
                unlock_seen = True
            elif unlock_seen and e.get("kind") == "flush":
                done = True
                break
        if started and not done:
            return True
    return False


def complete_store_problems(actual):
    found = []
    for flag, families in STEPS:
        if actual.get(flag) != "true":
            found.append("%s is not set" % flag)
    found += seeding_problems(actual)
    return found


def store_trouble(events):
    """Log lines in which the store says it could not use its file as it is."""
    return [e.get("text", "") for e in events
            if e.get("kind") == "log" and e.get("text", "").startswith("store:")
            and any(t in e.get("text", "") for t in STORE_TROUBLE)]


def kill_after_lines(proc, events, lines):
    """Kills the run once its event log holds `lines` lines (at once for 0). Returns whether it
    was still running then."""
    seen = 0
    with_log = None
    try:
        while seen < lines and proc.poll() is None:
            if with_log is None and os.path.exists(events):
                with_log = open(events, "rb")
            if with_log is not None:
                seen += with_log.read().count(b"\n")
            if seen < lines:
                time.sleep(0.0001)
    finally:
        if with_log is not None:
            with_log.close()
    if proc.poll() is not None:
        return False
    proc.send_signal(signal.SIGKILL)
    return True


def player_command(player, script, store, events, *extra):
    # The tracing scripts touch at the pixels of a 1024 x 768 view.
    return [player, "--no-render", "--size", "1024x768", "--script", script, "--store", store, "--events", events,
            *extra]


def run_player(player, script, store, events, *extra, timeout=300):
    return subprocess.run(player_command(player, script, store, events, *extra), capture_output=True,
                          text=True, timeout=timeout)


def dumped_store(stdout):
    rows = {}
    for line in stdout.splitlines():
        key, sep, value = line.partition("=")
        if sep:
            rows[key] = value
    return rows


def idle_script(work):
    """A script that only waits, for launches whose own start is what is checked."""
    path = os.path.join(work, "idle.txt")
    with open(path, "w") as f:
        f.write("wait 0.1\n")
    return path


def add_loop_arguments(parser):
    """The arguments every kill loop takes: the player, how many kills, the time budget, the seed."""
    parser.add_argument("--player", required=True, help="the tracegame-headless program")
    parser.add_argument("--kills", type=int, default=20, help="how many kills to make")
    parser.add_argument("--seconds", type=float, default=0,
                        help="stop making kills once this much time has gone (0: no limit); --kills still caps")
    parser.add_argument("--seed", type=int, default=random.randrange(1 << 30))


def run_trials(loop, args):
    """Trials until --kills kills (at most twice as many trials) or the time budget is spent;
    always at least one, so a run that is out of time still proves something."""
    deadline = time.monotonic() + args.seconds if args.seconds > 0 else float("inf")
    n = 0
    while loop.figures["kills"] < args.kills and n < 2 * args.kills and (n == 0 or time.monotonic() < deadline):
        loop.trial(n)
        n += 1
