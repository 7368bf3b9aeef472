#!/usr/bin/env python3
"""kurvex --batch with 1,000 one-formula drawings, SVG and PNG, written to
a tmpfs.

Usage: batch_bench.py [-n REPETITIONS] [-l LINES] [KURVEX]
  KURVEX          the program to time (default: build/kurvex, as ./run.sh
                  builds it)
  -n REPETITIONS  runs of each format, interleaved (default 5)
  -l LINES        drawings in one batch (default 1000)

Every line is its own drawing (the formula's constant and the range change
from line to line, so no two files are alike). Each run starts with an
empty directory on a tmpfs (/dev/shm, else the temporary directory, which
is then named in the report) and is timed as a whole process, from its
start to its end; the report gives the fastest and the median run and the
time of one drawing in the median run. Targets: 1,000 SVG drawings in at
most 0.25 s, 1,000 PNG drawings in at most 4 s.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
parser = argparse.ArgumentParser(description="kurvex --batch, SVG and PNG, to a tmpfs.")
parser.add_argument("-n", type=int, default=5, dest="repetitions")
parser.add_argument("-l", type=int, default=1000, dest="lines")
parser.add_argument("program", nargs="?", default=os.path.join(HERE, "..", "build", "kurvex"))
ARGS = parser.parse_args()
KURVEX = os.path.abspath(ARGS.program)
TARGETS = {"SVG": 0.25, "PNG": 4.0}  # seconds for 1,000 drawings


def batch(extension):
    """The batch's standard input: one drawing a line."""
    formulas = ["X*SIN(X)+%d", "%d*COS(X/2)", "SQRT(X)*%d", "X/2-%d", "%d*EXP(-X/4)"]
    lines = []
    for i in range(ARGS.lines):
        formula = formulas[i % len(formulas)] % (i % 9 + 1)
        lines.append("D%05d.%s '%s' %d %d\n" % (i, extension, formula, -(i % 5), 10 + i % 7))
    return "".join(lines).encode()


def tmpfs_dir():
    if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK):
        return tempfile.mkdtemp(prefix="kurvex-batch.", dir="/dev/shm"), "/dev/shm"
    d = tempfile.mkdtemp(prefix="kurvex-batch.")
    return d, d + " (not known to be a tmpfs)"


def one_run(work, data):
    for name in os.listdir(work):
        os.remove(os.path.join(work, name))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    start = time.perf_counter()
    r = subprocess.run([KURVEX, "--batch"], input=data, cwd=work, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if r.returncode != 0 or len(os.listdir(work)) != ARGS.lines:
        sys.exit("kurvex --batch failed (exit %d): %s" % (r.returncode, r.stderr.decode(errors="replace")[:500]))
    return seconds


def main():
    work, where = tmpfs_dir()
    try:
        inputs = {ext: batch(ext) for ext in TARGETS}
        times = {ext: [] for ext in TARGETS}
        for _ in range(ARGS.repetitions):
            for ext in TARGETS:
                times[ext].append(one_run(work, inputs[ext]))
        print("kurvex --batch, %d one-formula drawings a run, %d runs each, into %s" %
              (ARGS.lines, ARGS.repetitions, where))
        for ext, t in times.items():
            median = statistics.median(t)
            target = TARGETS[ext] * ARGS.lines / 1000
            print("  %s: fastest %.3f s, median %.3f s (%.0f us a drawing); target %.2f s: %s" %
                  (ext, min(t), median, median / ARGS.lines * 1e6, target, "met" if median <= target else "NOT met"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
