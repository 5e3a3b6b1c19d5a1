#!/usr/bin/env python3
"""Draws docs/images/balance_curve.png from the simulator's per-day tables.

    python3 docs/images/balance_curve.py [--balance build/default/tools/balance/balance] [--days 30] [--real]

With --balance it first runs the simulator for both play patterns (30 days, seed 1) and writes
docs/images/balance_<pattern>.csv and .txt; with --real also the same runs with every floor fought
for real (balance_<pattern>_real.csv and .txt; minutes rather than seconds). Without --balance it
draws the CSVs already there; the real runs, when present, are drawn dashed. Needs
python3-matplotlib (scripts/bootstrap installs it).
"""
import argparse
import csv
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PATTERNS = [("three-20", "20 min at 08:00, 13:00, 20:00"), ("evening-90", "90 min at 19:30")]


def run(balance, days, real):
    for name, _ in PATTERNS:
        for suffix, extra in [("", [])] + ([("_real", ["--real-floors"])] if real else []):
            base = os.path.join(HERE, "balance_" + name + suffix)
            subprocess.run([balance, "--days", str(days), "--pattern", name, "--seed", "1",
                            "--csv", base + ".csv", "--out", base + ".txt"] + extra, check=True)


def read(name):
    path = os.path.join(HERE, "balance_" + name + ".csv")
    if not os.path.exists(path):
        return None
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--balance", help="the simulator binary; runs it before drawing")
    ap.add_argument("--days", type=int, default=30)
    ap.add_argument("--real", action="store_true", help="also run with every floor fought for real")
    a = ap.parse_args()
    if a.balance:
        run(a.balance, a.days, a.real)
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, (top, bottom, raids) = plt.subplots(3, 1, figsize=(9, 9.5), sharex=True,
                                           gridspec_kw={"height_ratios": [3, 2, 1.5]})
    colours = ["#1f77b4", "#d62728"]
    for (name, label), colour in zip(PATTERNS, colours):
        rows = read(name)
        days = [int(r["day"]) for r in rows]
        top.plot(days, [int(r["floor"]) for r in rows], "-o", ms=3, color=colour, label=f"{name} ({label})")
        bottom.plot(days, [int(r["grade"]) for r in rows], "-o", ms=3, color=colour, label=name)
        raids.step(days, [int(r["raids_cleared"]) for r in rows], where="post", color=colour, label=name)
        real = read(name + "_real")
        if real:
            rd = [int(r["day"]) for r in real]
            top.plot(rd, [int(r["floor"]) for r in real], "--", color=colour, alpha=0.8,
                     label=f"{name}, every floor fought for real")
            bottom.plot(rd, [int(r["grade"]) for r in real], "--", color=colour, alpha=0.8)
        stalled = [(int(r["day"]), int(r["floor"])) for r in rows if r["stalled"] == "1"]
        if stalled:
            top.plot([d for d, _ in stalled], [f for _, f in stalled], "x", ms=9, mew=2, color=colour)
    top.set_ylabel("highest floor cleared")
    top.set_title("30 days of play, simulated (x: a day with no new floor or grade)")
    top.grid(alpha=0.3)
    top.legend(loc="upper left")
    bottom.set_ylabel("highest hero grade")
    bottom.grid(alpha=0.3)
    raids.set_ylabel("raids cleared")
    raids.set_xlabel("day")
    raids.grid(alpha=0.3)
    fig.tight_layout()
    out = os.path.join(HERE, "balance_curve.png")
    fig.savefig(out, dpi=90)
    print("wrote", out)


if __name__ == "__main__":
    sys.exit(main())
