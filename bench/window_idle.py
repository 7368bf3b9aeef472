#!/usr/bin/env python3
"""The window idle on the welcome screen, its cursor blinking: the share of
one core it uses, its threads and its peak resident memory, on an X server
(Xvfb) and on a Wayland compositor (sway, headless).

Usage: window_idle.py [-s SECONDS] [KURVEX]
  KURVEX      the program (default: build/kurvex, as ./run.sh builds it)
  -s SECONDS  how long the idle window is watched (default 30)

The program is started with only that display named, left alone for two
seconds to settle, then watched: CPU is its user and system time over the
watch, threads and peak RSS (VmHWM) are read from /proc at the end. The
goal is under 0.5 % of a core and under 40 MB. As root, sway and the
program run as the user nobody (sway refuses root), from a copy of the
program in the bench's temporary directory. A display that cannot be
started here is reported and skipped.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
parser = argparse.ArgumentParser(description="The idle window's CPU, threads and memory.")
parser.add_argument("-s", type=float, default=30.0, dest="seconds")
parser.add_argument("program", nargs="?", default=os.path.join(HERE, "..", "build", "kurvex"))
ARGS = parser.parse_args()
TICKS = os.sysconf("SC_CLK_TCK")
SETTLE_S = 2.0


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def status(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return line.split()[1]
    return "?"


def watch(name, argv, env, cwd):
    p = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE)
    try:
        time.sleep(SETTLE_S)
        if p.poll() is not None:
            print("%-8s the program ended at once: %s" % (name, p.stderr.read().decode().strip()))
            return
        c0, t0 = cpu_seconds(p.pid), time.monotonic()
        time.sleep(ARGS.seconds)
        c1, t1 = cpu_seconds(p.pid), time.monotonic()
        threads, hwm = status(p.pid, "Threads"), int(status(p.pid, "VmHWM"))
        print("%-8s %5.2f %% of a core   %s thread(s)   peak RSS %.1f MB"
              % (name, 100 * (c1 - c0) / (t1 - t0), threads, hwm / 1024))
    finally:
        p.kill()
        p.wait()


def on_xvfb(work, program):
    if not shutil.which("Xvfb"):
        print("x11      skipped: Xvfb is not installed")
        return
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    try:
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        number = number.decode().strip()
        env = {"PATH": "/usr/bin:/bin", "DISPLAY": ":" + number, "HOME": work}
        watch("x11", [program], env, work)
    finally:
        xvfb.kill()
        xvfb.wait()


def on_sway(work, program):
    if not shutil.which("sway"):
        print("wayland  skipped: sway is not installed")
        return
    as_user, uid, gid = [], os.getuid(), os.getgid()
    if uid == 0:
        import pwd
        nobody = pwd.getpwnam("nobody")
        uid, gid = nobody.pw_uid, nobody.pw_gid
        as_user = ["setpriv", "--reuid=%d" % uid, "--regid=%d" % gid, "--clear-groups", "--"]
    os.chmod(work, 0o711)
    xdg = os.path.join(work, "xdg")
    os.mkdir(xdg, 0o700)
    os.chown(xdg, uid, gid)
    bin_dir = os.path.join(work, "bin")
    os.mkdir(bin_dir)
    for f in (program, os.path.join(os.path.dirname(program), "kurvex-window.so")):
        shutil.copy(f, bin_dir)
    os.chmod(bin_dir, 0o755)
    conf = os.path.join(work, "sway.conf")
    with open(conf, "w") as f:
        f.write("output HEADLESS-1 mode 1600x1200\n")
    os.chmod(conf, 0o644)
    env = {"PATH": "/usr/bin:/bin", "HOME": xdg, "XDG_RUNTIME_DIR": xdg, "WLR_BACKENDS": "headless",
           "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
    sway = subprocess.Popen(as_user + ["sway", "-c", conf], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        socket = None
        for _ in range(100):
            names = [n for n in os.listdir(xdg) if n.startswith("wayland-") and not n.endswith(".lock")]
            if names:
                socket = names[0]
                break
            time.sleep(0.1)
        if not socket:
            print("wayland  skipped: sway does not start here")
            return
        env = {"PATH": "/usr/bin:/bin", "HOME": xdg, "XDG_RUNTIME_DIR": xdg, "WAYLAND_DISPLAY": socket}
        watch("wayland", as_user + [os.path.join(bin_dir, "kurvex")], env, xdg)
    finally:
        sway.kill()
        sway.wait()


def main():
    program = os.path.abspath(ARGS.program)
    print("idle on the welcome screen for %g s (goal: under 0.5 %% of a core, under 40 MB)" % ARGS.seconds)
    for run in (on_xvfb, on_sway):
        work = tempfile.mkdtemp(prefix="kurvex-idle.")
        try:
            run(work, program)
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
