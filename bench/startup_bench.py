#!/usr/bin/env python3
"""Start-up of the program, beside bare programs that do only what a user
sees of it: to the welcome screen in a terminal that answers at once
(tmux), and a one-formula drawing from the command line (SVG, HP-GL, PNG).

Usage: startup_bench.py [-n REPETITIONS] [-m RUNS] [--part PART] [KURVEX ...]
  KURVEX          the program to time (default: build/kurvex, as ./run.sh
                  builds it); several builds are timed side by side
  -n REPETITIONS  interactive starts of each program, interleaved (default 20)
  -m RUNS         command-line drawings of each program and format,
                  interleaved (default 200)
  --part PART     interactive, command-line or both (default)

Interactive: each run starts in a fresh tmux window of a server of its own, without a
graphical display. A shell in the window waits for a key; the bench sends
it, the shell notes the clock and replaces itself by the program. Every
byte the pane gets goes through a pipe to this script, which notes when it
arrives; the run is over when the pane has been quiet for a while, and its
time is the arrival of the last byte less the shell's note. The bare
program is cat, printing the screen that tmux showed after KURVEX's first
run (captured with its colours), in one write.

Command line: `kurvex -o FILE X*SIN(X) 0 10` as a whole process (started,
run and waited for), in a directory on tmpfs where there is one, beside a
C program (compiled here with cc -O2) that only creates a file of the same
size and writes it in one call. Its time is the wall-clock time from the
start to the end of the wait, and the processor time (user and system)
that the process itself reports.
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
parser.add_argument("-m", type=int, default=200, dest="runs")
parser.add_argument("--part", choices=["interactive", "command-line", "both"], default="both")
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


BARE_WRITER = r"""
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
static char bytes[1 << 20];
int main(int argc, char** argv) {
  (void)argc;
  int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  return fd < 0 || write(fd, bytes, (size_t)atol(argv[2])) < 0 || close(fd) != 0;
}
"""
DRAWING = ["X*SIN(X)", "0", "10"]


def timed_run(argv, cwd):
    """Wall-clock and processor milliseconds of one whole process."""
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[
        (os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit("failed (%d): %s" % (status, " ".join(argv)))
    return wall * 1000, (usage.ru_utime + usage.ru_stime) * 1000


def command_line_bench():
    base = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
    work = tempfile.mkdtemp(prefix="kurvex-cli-bench.", dir=base)
    try:
        writer = os.path.join(work, "bare-writer")
        with open(writer + ".c", "w") as f:
            f.write(BARE_WRITER)
        subprocess.run(["cc", "-O2", "-o", writer, writer + ".c"], check=True)
        os.chdir(work)
        print("One-formula drawing from the command line (X*SIN(X) 0 10), %d runs of each, interleaved, in %s (ms)"
              % (ARGS.runs, work.rsplit("/", 1)[0] + "/"))
        print("| format | program | wall median | wall fastest | processor median | beyond bare (wall medians) |")
        print("|---|---|---|---|---|---|")
        for ext in ("SVG", "HGL", "PNG"):
            out = "PLOT." + ext
            subprocess.run([PROGRAMS[0], "-o", out] + DRAWING, check=True)
            size = os.path.getsize(out)
            commands = {"bare writer (%d bytes)" % size: [writer, "BARE." + ext, str(size)]}
            for program in PROGRAMS:
                commands[program] = [program, "-o", out] + DRAWING
            wall = {name: [] for name in commands}
            cpu = {name: [] for name in commands}
            for _ in range(ARGS.runs):
                for name, argv in commands.items():
                    w, c = timed_run(argv, work)
                    wall[name].append(w)
                    cpu[name].append(c)
            bare = statistics.median(next(iter(wall.values())))
            for name in commands:
                print("| %s | %s | %.3f | %.3f | %.3f | %.3f |" % (
                    ext, name, statistics.median(wall[name]), min(wall[name]), statistics.median(cpu[name]),
                    statistics.median(wall[name]) - bare))
    finally:
        os.chdir(HERE)
        shutil.rmtree(work, ignore_errors=True)


def interactive_bench():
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


def main():
    for program in PROGRAMS:
        if not os.access(program, os.X_OK):
            sys.exit("no program at %s (build it with ./run.sh)" % program)
    if ARGS.part in ("command-line", "both"):
        command_line_bench()
    if ARGS.part in ("interactive", "both"):
        interactive_bench()


main()
