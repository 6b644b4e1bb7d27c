#!/usr/bin/env python3
# Writes iso-weeks-2020-2030.txt: every day of 2020 to 2030 with its week by date.isocalendar().
import datetime
import pathlib

day = datetime.date(2020, 1, 1)
lines = ["# ISO weeks of every day 2020-2030, written by Python's date.isocalendar()"]
while day.year <= 2030:
    lines.append(f"{day.isoformat()} {day.isocalendar()[1]}")
    day += datetime.timedelta(days=1)
pathlib.Path(__file__).with_name("iso-weeks-2020-2030.txt").write_text("\n".join(lines) + "\n")
