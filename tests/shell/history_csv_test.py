#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The exported history as a spreadsheet reads it.

    history_csv_test.py --driver PATH

A session of calculations is exported; Python's csv module reads the file as
written for German spreadsheets (UTF-8, ';', decimal comma), one row per
history line with the values the session reported; LibreOffice, headless and
told the same, converts it to a flat spreadsheet, in which the seconds and
hours are numbers and the first column a date and time.
"""
import argparse
import csv
import datetime
import math
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from history_kill_test import Driver, Failure

HEADER = ["Datum und Uhrzeit", "Operation", "Sekunden", "hh:mm:ss", "Stunden", "Text"]
NS = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}


def number(text):
    return float(text.replace(",", "."))


def days_and_time(seconds):
    days, rest = divmod(round(seconds), 86400)
    time = "%02d:%02d:%02d" % (rest // 3600, rest // 60 % 60, rest % 60)
    return time if days == 0 else f"{days} {'Tag' if days == 1 else 'Tage'} {time}"


def check_rows(rows, lines):
    if rows[0] != HEADER:
        raise Failure(f"header {rows[0]}")
    if len(rows) - 1 != len(lines):
        raise Failure(f"{len(rows) - 1} rows for {len(lines)} lines")
    for row, (_, _, ms, seconds, text) in zip(rows[1:], lines):
        when = datetime.datetime.fromtimestamp(int(ms) // 1000).strftime("%d.%m.%Y %H:%M:%S")
        op = text if text in ("+", "-") else "=" if text.startswith("= ") else "Wert"
        value = float(seconds) if seconds != "-" else float(text.split()[0]) if op == "Wert" else None
        if row[0] != when or row[1] != op or row[5] != text:
            raise Failure(f"row {row} for the line {text!r} made {when}")
        if value is None:
            if row[2:5] != ["", "", ""]:
                raise Failure(f"values in a row without one: {row}")
        elif number(row[2]) != value or row[3] != days_and_time(value) or number(row[4]) != value / 3600:
            raise Failure(f"row {row} for {value} seconds")


def check_libreoffice(path, rows, tmp):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if not office:
        raise Failure("LibreOffice is not installed (scripts/deps.sh installs libreoffice-calc-nogui)")
    # ';', '"', UTF-8 (76), from line 1, German (1031) for the decimal comma and the dates.
    run = subprocess.run([office, "--headless", f"-env:UserInstallation=file://{tmp}/lo", "--infilter=CSV:59,34,76,1,,1031",
                          "--convert-to", "fods", "--outdir", tmp, path], capture_output=True, text=True, timeout=180)
    out = os.path.join(tmp, os.path.splitext(os.path.basename(path))[0] + ".fods")
    if not os.path.exists(out):
        raise Failure(f"LibreOffice did not convert the file: {run.stdout} {run.stderr}")
    table = ET.parse(out).getroot().find(".//table:table", NS)
    cells = []
    for r in table.findall("table:table-row", NS)[:len(rows)]:
        row = []
        for c in r.findall("table:table-cell", NS):
            repeat = int(c.get(f"{{{NS['table']}}}number-columns-repeated", "1"))
            row += [(c.get(f"{{{NS['office']}}}value-type"), c.get(f"{{{NS['office']}}}value") or
                     c.get(f"{{{NS['office']}}}date-value"))] * min(repeat, 6)
        cells.append(row[:6])
    for want, got in zip(rows[1:], cells[1:]):
        if got[0][0] != "date" or not got[0][1].startswith(datetime.datetime.strptime(
                want[0], "%d.%m.%Y %H:%M:%S").isoformat()):
            raise Failure(f"LibreOffice reads {want[0]} as {got[0]}")
        for column in (2, 4):
            # LibreOffice keeps 15 significant digits.
            if want[column] and (got[column][0] != "float" or
                                 not math.isclose(float(got[column][1]), number(want[column]), rel_tol=1e-14)):
                raise Failure(f"LibreOffice reads {want[column]} ({HEADER[column]}) as {got[column]}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver", required=True)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="tivaro-csv-") as tmp:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=tmp, HOME=tmp,
                   XDG_DATA_HOME=os.path.join(tmp, "data"), XDG_CONFIG_HOME=os.path.join(tmp, "config"))
        path = os.path.join(tmp, "Verlauf.csv")
        d = Driver(args.driver, env, steps=30, seed=100, extra=["--export", path])
        try:
            d.finish()
            with open(path, encoding="utf-8", newline="") as f:
                rows = list(csv.reader(f, delimiter=";"))
            # Every line of the session, whether or not a write held it yet.
            lines = d.kept + d.written
            check_rows(rows, lines)
            check_libreoffice(path, rows, tmp)
        except (Failure, OSError, UnicodeDecodeError) as e:
            print(f"FAIL: {e}")
            sys.exit(1)
    print(f"PASS: {len(rows) - 1} rows")


if __name__ == "__main__":
    main()
