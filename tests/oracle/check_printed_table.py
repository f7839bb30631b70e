#!/usr/bin/env python3
"""Checks a printed table (the text pdftotext -layout reads from the PDF) against the table
as an independent reader (pyshp) reads it: every column title is printed, and every value of
every record stands on a line of that record (the lines that start with its record number,
one per band of columns), apart from its neighbours (blanks or the line's end on both sides).
Usage: check_printed_table.py PRINTED.txt TABLE.dbf [ENCODING]"""
import datetime
import re
import sys

import shapefile


def text(value, field):
    _, ftype, _, decimals = field
    if value is None or value == "":
        return None
    if isinstance(value, datetime.date):
        return value.strftime("%d.%m.%Y")
    if ftype in ("N", "F") and isinstance(value, float):
        return "%.*f" % (decimals, value)
    return str(value).strip()


def main():
    printed_path, dbf_path = sys.argv[1], sys.argv[2]
    encoding = sys.argv[3] if len(sys.argv) > 3 else "latin1"
    printed = open(printed_path, encoding="utf-8", errors="replace").read()
    lines = printed.splitlines()
    reader = shapefile.Reader(dbf=open(dbf_path, "rb"), encoding=encoding)
    fields = [f[:4] for f in reader.fields[1:]]
    failures = 0
    for f in fields:
        if not re.search(r"(^|\s)" + re.escape(f[0]) + r"(\s|$)", printed, re.M):
            print("FAIL column title %s not printed" % f[0])
            failures += 1
    by_record = {}
    for line in lines:
        m = re.match(r"^\s*(\d+)\s+\S", line)
        if m:
            by_record.setdefault(int(m.group(1)), []).append(line)
    for i, record in enumerate(reader.records()):
        own = by_record.get(i + 1, [])
        for value, f in zip(record, fields):
            shown = text(value, f)
            if shown is None:
                continue
            pattern = re.compile(r"(^|\s)" + re.escape(shown) + r"(\s|$)")
            if not any(pattern.search(line) for line in own):
                failures += 1
                if failures <= 10:
                    print("FAIL record %d %s: %r not printed apart on %r" % (i + 1, f[0], shown, own))
    print("%d records, %d fields, %d failures" % (len(reader), len(fields), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
