#!/usr/bin/env python3
"""Prints a family database as sorted text: its schema entries, then every
row of every table, each line "table|row", sorted. Stamps of the given
days (days since 30 December 1899 with the time as a fraction) print as
NOW, so that two imports made at different moments compare equal."""
import sqlite3
import sys

path = sys.argv[1]
days = {int(d) for d in sys.argv[2:]}
db = sqlite3.connect(path)
# The program's own text order; rows are read, never ordered by it here.
db.create_collation("TMRTEXT", lambda a, b: (a > b) - (a < b))
db.text_factory = lambda b: b.decode("utf-8", "surrogateescape")


def shown(value):
    if isinstance(value, float) and int(value) in days and value != int(value):
        return "NOW"
    return repr(value)


lines = []
for kind, name, sql in db.execute("SELECT type, name, sql FROM sqlite_master"):
    lines.append("schema|%s|%s|%s" % (kind, name, sql))
tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
for table in tables:
    for row in db.execute('SELECT * FROM "%s"' % table.replace('"', '""')):
        lines.append("%s|%s" % (table, "|".join(shown(v) for v in row)))
lines.sort()
out = sys.stdout
for line in lines:
    out.write(line + "\n")
