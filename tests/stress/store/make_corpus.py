#!/usr/bin/env python3
"""Writes the seed inputs of the store-file fuzzer into corpus/ (see store_file_fuzzer.cpp
for the input layout). Run it again only to change the seeds; its outputs are committed."""
import os
import sqlite3
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCHEMA = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"
ROWS = [("FirstTimeRunApp", "true"), ("CapitalLetter_Lock_0", "1"), ("StarRating_CapitalLetter_0", "3")]
WAL, NO_STORE = 1, 2


def pack(store, companion=b"", flags=0):
    return bytes([flags]) + struct.pack("<I", len(store)) + store + companion


def read(path):
    with open(path, "rb") as f:
        return f.read()


def in_child(code, folder):
    """Runs `code` in a Python that dies without closing anything, as a killed game would."""
    subprocess.run([sys.executable, "-c", code + "\nimport os; os._exit(0)"], cwd=folder, check=True)


def store_file(folder, journal_mode, rows=ROWS, extra_sql=""):
    path = os.path.join(folder, "p.db")
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode = %s" % journal_mode)
    db.execute(SCHEMA)
    db.executemany("INSERT INTO kv VALUES (?, ?)", rows)
    if extra_sql:
        db.executescript(extra_sql)
    db.commit()
    db.close()
    return path


def main():
    out = os.path.join(HERE, "corpus")
    os.makedirs(out, exist_ok=True)
    seeds = {}
    with tempfile.TemporaryDirectory() as tmp:
        def folder(name):
            path = os.path.join(tmp, name)
            os.makedirs(path)
            return path

        seeds["sound-wal-store"] = pack(read(store_file(folder("a"), "WAL")))
        seeds["sound-rollback-store"] = pack(read(store_file(folder("b"), "DELETE")))

        # A killed run: the last commit is only in the WAL.
        f = folder("c")
        store_file(f, "WAL")
        in_child("import sqlite3; db = sqlite3.connect('p.db'); "
                 "db.execute(\"UPDATE kv SET value = '2' WHERE key = 'StarRating_CapitalLetter_0'\"); "
                 "db.commit()", f)
        killed_wal = read(os.path.join(f, "p.db-wal"))
        seeds["killed-run-with-wal"] = pack(read(os.path.join(f, "p.db")), killed_wal, WAL)
        seeds["stale-wal-without-store"] = pack(b"", killed_wal, WAL | NO_STORE)

        # A killed run in rollback mode: a hot journal beside the file.
        f = folder("d")
        store_file(f, "DELETE")
        in_child("import sqlite3; db = sqlite3.connect('p.db', isolation_level=None); "
                 "db.execute('PRAGMA cache_size = 0'); db.execute('BEGIN'); "
                 "db.executemany('INSERT INTO kv VALUES (?, ?)', [('k%d' % i, 'v' * 200) for i in range(40)])", f)
        seeds["killed-run-with-hot-journal"] = pack(read(os.path.join(f, "p.db")), read(os.path.join(f, "p.db-journal")))

        seeds["foreign-database"] = pack(read(store_file(folder("e"), "DELETE", rows=[],
                                                         extra_sql="DROP TABLE kv; CREATE TABLE photos (id INTEGER);")))
        seeds["wrong-columns"] = pack(read(store_file(folder("f"), "DELETE", rows=[],
                                                      extra_sql="DROP TABLE kv; CREATE TABLE kv (name TEXT, data BLOB);")))
        sound = read(os.path.join(tmp, "a", "p.db"))
        seeds["first-page-only"] = pack(sound[:4096])
        seeds["header-only"] = pack(sound[:100])
        seeds["not-a-database"] = pack(b"SQLite format 2\nthis is something else")
        seeds["empty-store"] = pack(b"")

    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    print("wrote %d seeds to %s" % (len(seeds), out))


if __name__ == "__main__":
    main()
