#!/usr/bin/env python3
"""Start-up to the welcome screen in a terminal that answers at once (tmux),
beside a bare program that prints the same screen.

Usage: startup_bench.py [-n REPETITIONS] [KURVEX ...]
  KURVEX          the program to time (default: build/kurvex, as ./run.sh
                  builds it); several builds are timed side by side
  -n REPETITIONS  runs of each program, interleaved (default 20)

Each run starts in a fresh tmux window of a server of its own, without a
graphical display. A shell in the window waits for a key; the bench sends
it, the shell notes the clock and replaces itself by the program. Every
byte the pane gets goes through a pipe to this script, which notes when it
arrives; the run is over when the pane has been quiet for a while, and its
time is the arrival of the last byte less the shell's note. The bare
program is cat, printing the screen that tmux showed after KURVEX's first
run (captured with its colours), in one write.
"""
import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

QUIET_S = 0.5      # no byte for this long: the screen is complete
RUN_LIMIT_S = 10   # a run that takes longer has failed
COLUMNS, ROWS = 100, 30

HERE = os.path.dirname(os.path.abspath(__file__))
parser = argparse.ArgumentParser(description="Start-up to the welcome screen in tmux.")
parser.add_argument("-n", type=int, default=20, dest="repetitions")
parser.add_argument("programs", nargs="*", default=[os.path.join(HERE, "..", "build", "kurvex")])
ARGS = parser.parse_args()
PROGRAMS = [os.path.abspath(p) for p in ARGS.programs]
REPETITIONS = ARGS.repetitions
SERVER = "kurvex-startup-%d" % os.getpid()


def tmux(*args, capture=False):
    r = subprocess.run(["tmux", "-L", SERVER] + list(args), check=True, capture_output=capture, text=capture)
    return r.stdout if capture else None


def shell_quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


def one_run(work, n, command):
    """Seconds from the shell's note to the last byte the pane got, and the
    window's name (still open)."""
    window = "r%d" % n
    fifo = os.path.join(work, window + ".fifo")
    stamp = os.path.join(work, window + ".t0")
    os.mkfifo(fifo)
    fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    # read -s: the key is not echoed, so every byte after the note is the program's.
    script = "read -rs _; echo $EPOCHREALTIME > %s; exec %s" % (shell_quote(stamp), command)
    tmux("new-window", "-d", "-n", window, "-c", work, "bash --norc --noprofile -c " + shell_quote(script))
    tmux("set-option", "-w", "-t", window, "remain-on-exit", "on")
    tmux("pipe-pane", "-O", "-t", window, "exec cat > " + shell_quote(fifo))
    time.sleep(0.2)  # the shell is waiting
    tmux("send-keys", "-t", window, "Enter")
    last = None
    deadline = time.time() + RUN_LIMIT_S
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], QUIET_S)
        if not ready:
            if last is not None:
                break
            continue
        chunk = os.read(fd, 65536)
        if chunk:
            last = time.time()
        elif last is not None:
            break  # the pipe was closed
        else:
            time.sleep(0.01)
    os.close(fd)
    if last is None or not os.path.exists(stamp):
        sys.exit("no output from: " + command)
    with open(stamp) as f:
        start = float(f.read().strip().replace(",", "."))
    return last - start, window


def screen_bytes(window):
    """The pane as shown, with its colours, as one screen to print."""
    lines = tmux("capture-pane", "-p", "-e", "-t", window, capture=True).split("\n")[:ROWS]
    return ("\x1b[H\x1b[2J" + "\r\n".join(lines)).encode()


def main():
    for program in PROGRAMS:
        if not os.access(program, os.X_OK):
            sys.exit("no program at %s (build it with ./run.sh)" % program)
    work = tempfile.mkdtemp(prefix="kurvex-startup.")
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "COLORTERM", "TMUX", "TERM_PROGRAM")}
    env["LC_ALL"] = "C.UTF-8"
    os.environ.clear()
    os.environ.update(env)
    try:
        tmux("-u", "-f", "/dev/null", "new-session", "-d", "-s", "bench", "-x", str(COLUMNS), "-y", str(ROWS),
             "-c", work, "sleep 100000")
        # The screen KURVEX shows, for the bare program to print.
        _, window = one_run(work, 0, shell_quote(PROGRAMS[0]))
        screen = os.path.join(work, "screen.bytes")
        with open(screen, "wb") as f:
            f.write(screen_bytes(window))
        tmux("kill-window", "-t", window)
        commands = {"bare (cat)": "cat " + shell_quote(screen)}
        for program in PROGRAMS:
            commands[program] = shell_quote(program)
        times = {name: [] for name in commands}
        n = 1
        for _ in range(REPETITIONS):
            for name, command in commands.items():
                seconds, window = one_run(work, n, command)
                tmux("kill-window", "-t", window)
                times[name].append(seconds * 1000)
                n += 1
        bare = times["bare (cat)"]
        print("Start-up to the welcome screen in tmux, %d runs of each, interleaved (ms)" % REPETITIONS)
        print("| program | median | fastest | slowest | beyond bare (medians) |\n|---|---|---|---|---|")
        for name, ms in times.items():
            print("| %s | %.2f | %.2f | %.2f | %.2f |" % (name, statistics.median(ms), min(ms), max(ms),
                                                        statistics.median(ms) - statistics.median(bare)))
    finally:
        socket = subprocess.run(["tmux", "-L", SERVER, "display", "-p", "#{socket_path}"], capture_output=True,
                                text=True).stdout.strip()
        subprocess.run(["tmux", "-L", SERVER, "kill-server"], capture_output=True)
        if socket:
            try:
                os.remove(socket)
            except OSError:
                pass
        shutil.rmtree(work, ignore_errors=True)


main()
