#!/usr/bin/env python3
"""Checks the structure editor's field changes (tervio-tool edit-field) with an independent
reader (pyshp): every field of each given table is renamed and converted to every type, and
a generated table of 100,000 records goes through each kind of conversion once. After each
change the converted field holds the values the conversion rules give, numbers that do not
fit are refused with the table untouched, and every other field and record is as it was.
Usage: check_structure_edit.py TERVIO_TOOL TABLE.dbf..."""
import datetime
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

import shapefile

from checks import Checks

NUMBER = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$")
DATE = re.compile(r"^(\d{1,2})\.(\d{1,2})\.(\d{4})$")
TRUE_WORDS = {"T", "TRUE", "YES", "Y", "ANO", "A"}


def read(path):
    r = shapefile.Reader(dbf=open(path, "rb"), encoding="latin1")
    fields = [f[:4] for f in r.fields[1:]]
    records = [list(rec) for rec in r.records()]
    r.close()
    return fields, records


def empty(v):
    return v is None or (isinstance(v, str) and v.strip() == "")


def shown(v):
    """The value as the table window shows it (numbers as parsed, dates day.month.year)."""
    if empty(v):
        return ""
    if isinstance(v, bool):
        return "T" if v else "F"
    if isinstance(v, datetime.date):
        return v.strftime("%d.%m.%Y")
    if isinstance(v, str):
        return v.strip()
    return v  # a number


def as_number(v):
    if isinstance(v, bool):
        return None
    if isinstance(v, (int, float)):
        return float(v)
    if isinstance(v, str) and NUMBER.match(v.strip()):
        return float(v.strip())
    return None


def as_date(v):
    if isinstance(v, datetime.date):
        return v
    m = DATE.match(v.strip()) if isinstance(v, str) else None
    if not m:
        return None
    try:
        return datetime.date(int(m.group(3)), int(m.group(2)), int(m.group(1)))
    except ValueError:
        return None


def as_truth(v):
    if isinstance(v, bool):
        return v
    n = as_number(v)
    return n == 1.0 if n is not None else str(shown(v)).upper() in TRUE_WORDS


def expected(kind, v, places, length):
    """What a value becomes; (value, fits) with fits False for a number that needs more
    characters than the length."""
    if empty(v):
        return None, True
    if kind == "char":
        return shown(v), True
    if kind in ("decimal", "float"):
        n = as_number(v)
        text = "%.*f" % (places, n if n is not None else 0.0)
        return float(text), len(text) <= length
    if kind == "date":
        return as_date(v), True
    return as_truth(v), True


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def same(a, b):
    if empty(a) and empty(b):
        return True
    if is_number(a) or is_number(b):
        try:
            return float(a) == float(b)
        except (TypeError, ValueError):
            return False
    if isinstance(a, str) and isinstance(b, str):
        return a.strip() == b.strip()
    return a == b


def conversions(field):
    name, ftype, length, decimals = field
    numeric = ftype in ("N", "F")
    # A numeric field keeps its length (wider than the editor's limit of 15 for new ones).
    dec_length = length if numeric else 15
    return [
        ("rename", ["--name", (name[:8] + "_X")], 0, 0),
        ("char", ["--type", "char"], 0, 0),
        ("decimal", ["--type", "decimal", "--length", str(dec_length), "--places", "0", "--yes"],
         0, dec_length),
        ("float", ["--type", "float", "--length", "15", "--places", "3", "--yes"], 3, 15),
        ("date", ["--type", "date", "--yes"], 0, 0),
        ("boolean", ["--type", "boolean", "--yes"], 0, 0),
    ]


def make_big(path):
    """100,000 records: numbers, texts, a float, dates, dates as text and truth words."""
    random.seed(7)
    w = shapefile.Writer(dbf=open(path, "wb"), encoding="latin1")
    w.field("ID", "N", 10, 0)
    w.field("NAME", "C", 20)
    w.field("AREA", "F", 12, 3)
    w.field("BUILT", "D")
    w.field("DAYTEXT", "C", 10)
    w.field("FLAG", "C", 3)
    for n in range(100000):
        day = datetime.date(1950 + n % 70, 1 + n % 12, 1 + n % 28)
        w.record(n, "Parcela %d" % n, round(random.uniform(0, 5000), 3),
                 day if n % 10 else None, day.strftime("%d.%m.%Y") if n % 7 else "31.02.2001",
                 random.choice(["ano", "ne", "x", "T", ""]))
    w.close()


def main():
    tool, tables = sys.argv[1], sys.argv[2:]
    expect = Checks()

    with tempfile.TemporaryDirectory() as tmp:
        big = os.path.join(tmp, "big.dbf")
        make_big(big)
        runs = []
        for table in tables:
            fields, _ = read(table)
            for f in fields:
                for kind, args, places, length in conversions(f):
                    runs.append((table, f[0], kind, args, places, length))
        big_plan = {"rename": "ID", "char": "BUILT", "decimal": "AREA", "float": "ID",
                    "date": "DAYTEXT", "boolean": "FLAG"}
        big_fields, _ = read(big)
        for f in big_fields:
            for kind, args, places, length in conversions(f):
                if big_plan[kind] == f[0]:
                    runs.append((big, f[0], kind, args, places, length))

        for table, field, kind, args, places, length in runs:
            what = "%s %s -> %s" % (os.path.basename(table), field, kind)
            fields, records = read(table)
            k = [f[0] for f in fields].index(field)
            work = os.path.join(tmp, "work.dbf")
            shutil.copyfile(table, work)
            before = open(work, "rb").read()
            r = subprocess.run([tool, "edit-field", work, field] + args, capture_output=True,
                               text=True, errors="replace")
            want = [expected(kind, rec[k], places, length) if kind != "rename" else (rec[k], True)
                    for rec in records]
            fits = all(ok for _, ok in want)
            if not fits:
                # Numbers that do not fit are refused and the table stays as it was.
                expect(r.returncode == 1 and "do not fit" in r.stderr, what + ": not refused")
                expect(open(work, "rb").read() == before, what + ": table changed when refused")
                continue
            if not expect(r.returncode == 0, "%s: failed: %s" % (what, r.stderr.strip())):
                continue
            new_fields, new_records = read(work)
            expect(len(new_records) == len(records), what + ": record count")
            expect(len(new_fields) == len(fields), what + ": field count")
            letter = {"char": "C", "decimal": "N", "float": "F", "date": "D",
                      "boolean": "L"}.get(kind, fields[k][1])
            expect(new_fields[k][1] == letter, "%s: type %s" % (what, new_fields[k][1]))
            if kind == "rename":
                expect(new_fields[k][0] == args[1], what + ": name " + new_fields[k][0])
            bad = 0
            for i, (old, new) in enumerate(zip(records, new_records)):
                for j in range(len(fields)):
                    if j == k:
                        ok = same(want[i][0], new[j])
                    else:
                        ok = same(old[j], new[j])
                    if not ok:
                        bad += 1
                        if bad <= 3:
                            print("  %s: record %d field %s: %r -> %r (want %r)" % (
                                what, i, fields[j][0], old[j], new[j],
                                want[i][0] if j == k else old[j]))
            expect(bad == 0, "%s: %d values differ" % (what, bad))
    return expect.summary()


if __name__ == "__main__":
    sys.exit(main())
