#!/usr/bin/env python3
"""KURVEX in the terminals a user has, each on a virtual X server of its
own (Xvfb, display from -displayfd), all at once: xterm with TERM=xterm
and no XTERM_VERSION (as over ssh), xterm -ti vt340 (sixels), mlterm
(TERM=mlterm, 8 colours in terminfo), kitty (software GL), tmux inside
xterm, tmux with allow-passthrough inside kitty (kitty images through
it) and GNU screen inside xterm. For each the test starts KURVEX from a
shell, types a session as a user does (xdotool) and reads screenshots
(import -window root -depth 8) with terminal_shot.py:

  a) the welcome screen: every text cell's ink reads on its paper at least
     as well as brown on light grey (2.25 : 1, a little less allowed for a
     terminal's own drawing of exact colours);
  b) the drawing: where the terminal shows images, the graphics surface's
     EGA colours at a whole factor, equal to the reviewed PNG scaled;
     elsewhere braille symbols;
  c) after S on the drawing, and after Ctrl+C in the formula window, exit
     code 0, the shell back with no stray byte arriving at it (a late reply
     would be typed into the shell), and the title unchanged (the window's,
     and in tmux the pane's).

Usage: terminal_matrix.py KURVEX SOURCE-DIR [CASE...]
A terminal that cannot run here is skipped with its reason.
With KURVEX_KEEP_SHOTS=DIR the last screenshot of each check is kept there.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

KURVEX = os.path.realpath(sys.argv[1])
SOURCE = os.path.realpath(sys.argv[2])
ONLY = sys.argv[3:]
SHOT_TOOL = os.path.join(SOURCE, "tests/e2e/terminal_shot.py")
GOLDEN = os.path.join(SOURCE, "tests/session/golden/x_sin_x.png")
KEEP = os.environ.get("KURVEX_KEEP_SHOTS")
SCREEN = "1200x900x24"
WELCOME_CURSOR = "1,25"  # the welcome screen's cursor, in the terminal's cursor colour
XTERM_FONT = ["-fa", "DejaVu Sans Mono:antialias=false", "-fs", "10", "-bg", "black", "-fg", "white"]


class Skip(Exception):
    pass


class Fail(Exception):
    pass


# Drains what reaches the terminal's input for a while after the program
# has ended: a reply that came late would be typed into the shell. Writes
# the bytes (repr) to the file named.
DRAIN = r"""
import os, select, sys, termios, time, tty
fd = sys.stdin.fileno()
saved = termios.tcgetattr(fd)
tty.setraw(fd)
got = b""
end = time.monotonic() + 0.8
while time.monotonic() < end:
    if select.select([fd], [], [], 0.05)[0]:
        got += os.read(fd, 4096)
termios.tcsetattr(fd, termios.TCSANOW, saved)
open(sys.argv[1], "w").write(repr(got))
"""


class Case:
    """One terminal: how it is started, and what its drawing must be."""

    def __init__(self, name, picture, start):
        self.name, self.picture, self.start = name, picture, start


def xterm(*options):
    return lambda inner, c: ["xterm", *options, *XTERM_FONT, "-geometry", "100x32", "-e", "sh", "-c", inner]


def mlterm(inner, c):
    return ["mlterm", "-y", "mlterm", "--sb=false", "-g", "100x34", "-w", "14", "-b", "black", "-f", "white", "-e", "sh", "-c",
            inner]


def kitty(inner, c, program=None):
    return ["kitty", "--config", "NONE", "-o", "font_size=10", "-o", "background=#000000", "-o",
            "foreground=#ffffff", "-o", "initial_window_width=100c", "-o", "initial_window_height=36c", "-o",
            "remember_window_size=no", "-o", "window_padding_width=0", "-o", "cursor_blink_interval=0",
            *(program or ["sh", "-c", inner])]


def in_tmux(inner, c):
    return ["xterm", *XTERM_FONT, "-geometry", "100x33", "-e", "tmux", "-L", c.server, "-f", "/dev/null",
            "new-session", "sh", "-c", inner, ";", "set-option", "status", "off"]


def in_tmux_passing(inner, c):
    """tmux with allow-passthrough on, inside kitty: kitty images through it."""
    return kitty(inner, c, ["tmux", "-L", c.server, "-f", "/dev/null", "new-session", "sh", "-c", inner, ";",
                            "set-option", "allow-passthrough", "on", ";", "set-option", "status", "off"])


def in_screen(inner, c):
    return ["xterm", *XTERM_FONT, "-geometry", "100x33", "-e", "screen", "-S", c.server, "sh", "-c", inner]


CASES = [
    Case("xterm-over-ssh", "symbols", xterm("-tn", "xterm")),
    Case("xterm-vt340", "image", xterm("-ti", "vt340")),
    Case("mlterm", "image", mlterm),
    Case("kitty", "image", kitty),
    Case("tmux-in-xterm", "symbols", in_tmux),
    Case("tmux-passing-in-kitty", "image", in_tmux_passing),
    Case("screen-in-xterm", "symbols", in_screen),
]
NEEDS = {"xterm-over-ssh": ["xterm"], "xterm-vt340": ["xterm"], "mlterm": ["mlterm"], "kitty": ["kitty"],
         "tmux-in-xterm": ["xterm", "tmux"], "tmux-passing-in-kitty": ["kitty", "tmux"],
         "screen-in-xterm": ["xterm", "screen"]}


class Run:
    def __init__(self, case, root):
        self.case = case
        self.work = os.path.join(root, case.name)
        os.makedirs(os.path.join(self.work, "run"))
        self.server = "kurvex-matrix-%d-%s" % (os.getpid(), case.name)
        self.procs = []
        self.env = dict(os.environ)
        for k in ("WAYLAND_DISPLAY", "COLORTERM", "XTERM_VERSION", "VTE_VERSION", "KONSOLE_VERSION", "TMUX", "STY",
                  "TERM_PROGRAM", "KITTY_WINDOW_ID"):
            self.env.pop(k, None)
        self.env.update(LC_ALL="C.UTF-8", LIBGL_ALWAYS_SOFTWARE="1", HOME=self.work,
                        XDG_CONFIG_HOME=os.path.join(self.work, "config"), SCREENDIR=os.path.join(self.work, "screens"))
        os.makedirs(self.env["SCREENDIR"], mode=0o700)

    def log(self, text):
        sys.stdout.write("%s: %s\n" % (self.case.name, text))
        sys.stdout.flush()

    def spawn(self, args, **kw):
        p = subprocess.Popen(args, env=self.env, stdout=kw.get("stdout", subprocess.DEVNULL),
                             stderr=kw.get("stderr", subprocess.DEVNULL), stdin=subprocess.DEVNULL,
                             start_new_session=True, pass_fds=kw.get("pass_fds", ()))
        self.procs.append(p)
        return p

    def x(self, *args, check=True):
        r = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30)
        if check and r.returncode != 0:
            raise Fail("%s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout.strip()

    def start_x(self):
        auth = os.path.join(self.work, "xauthority")
        open(auth, "w").close()
        cookie = os.urandom(16).hex()
        self.env["XAUTHORITY"] = auth
        self.x("xauth", "-q", "-f", auth, "add", ":0", "MIT-MAGIC-COOKIE-1", cookie)
        r, w = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(w), "-screen", "0", SCREEN, "-br", "-nolisten", "tcp", "-noreset",
                    "-auth", auth], pass_fds=(w,))
        os.close(w)
        number = b""
        end = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip():
            raise Fail("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.x("xauth", "-q", "-f", auth, "add", self.env["DISPLAY"], "MIT-MAGIC-COOKIE-1", cookie)

    def inner(self):
        """The shell's commands in the terminal: two runs of the program,
        each followed by its exit code and the bytes that came after it."""
        w = os.path.join(self.work, "run")
        clean = "env -u XTERM_VERSION -u DISPLAY " if self.case.name == "xterm-over-ssh" else "env -u DISPLAY "
        drain = os.path.join(self.work, "drain.py")
        steps = []
        for n in (1, 2):
            steps.append("while [ ! -e %s/go%d ]; do sleep 0.1; done" % (self.work, n))
            steps.append("%s'%s'; echo $? > %s/rc%d; python3 %s %s/stray%d" % (clean, KURVEX, self.work, n, drain,
                                                                              self.work, n))
        # The shell lives on through Ctrl+C, as an interactive one does.
        return "trap : INT; cd %s && echo $TERM > %s/term && %s; touch %s/done; sleep 600" % (w, self.work, " && ".join(steps),
                                                                               self.work)

    def shot(self, name):
        path = os.path.join(self.work, name + ".ppm")
        self.x("import", "-window", "root", "-depth", "8", "ppm:" + path)
        return path

    def await_shot(self, what, *args, seconds=20):
        why = ""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            path = self.shot("now")
            r = subprocess.run(["python3", SHOT_TOOL, args[0], path, *args[1:]], capture_output=True, text=True)
            why = (r.stdout + r.stderr).strip()
            if r.returncode == 0:
                self.keep(path, what)
                self.log(what + ": " + why)
                return
            time.sleep(0.3)
        self.keep(path, what)
        raise Fail("never saw %s: %s" % (what, why))

    def keep(self, path, what):
        if KEEP:
            shutil.copy(path, os.path.join(KEEP, "%s-%s.ppm" % (self.case.name, what)))

    def wait_file(self, name, seconds=20):
        path = os.path.join(self.work, name)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if os.path.exists(path) and os.path.getsize(path) > 0:
                time.sleep(0.05)
                return open(path).read().strip()
            time.sleep(0.1)
        raise Fail("no %s after %d s" % (name, seconds))

    def key(self, *keys):
        self.x("xdotool", "key", "--delay", "40", *keys)

    def title(self):
        titles = [self.x("xdotool", "getwindowname", self.wid)]
        if self.case.start in (in_tmux, in_tmux_passing):
            titles.append(self.x("tmux", "-L", self.server, "display", "-p", "#{pane_title}"))
        return titles

    def go(self, n):
        open(os.path.join(self.work, "go%d" % n), "w").close()

    def expect_clean_end(self, n, how, titles):
        rc = self.wait_file("rc%d" % n)
        if rc != "0":
            raise Fail("after %s: exit code %s" % (how, rc))
        stray = self.wait_file("stray%d" % n)
        if stray != "b''":
            raise Fail("after %s: bytes came to the shell: %s" % (how, stray))
        now = self.title()
        if now != titles:
            raise Fail("after %s: the title became %r (was %r)" % (how, now, titles))

    def run(self):
        for tool in NEEDS[self.case.name]:
            if not shutil.which(tool):
                raise Skip("%s is not installed" % tool)
        open(os.path.join(self.work, "drain.py"), "w").write(DRAIN)
        self.start_x()
        log = open(os.path.join(self.work, "terminal.log"), "w")
        term = self.spawn(self.case.start(self.inner(), self), stdout=log, stderr=log)
        self.wid = ""
        end = time.monotonic() + 30
        while not self.wid and time.monotonic() < end:
            if term.poll() is not None:
                raise Skip("the terminal ended at once (exit %s): %s"
                           % (term.returncode, open(log.name).read().strip()[-300:]))
            self.wid = self.x("xdotool", "search", "--onlyvisible", "--name", ".", check=False).split("\n")[0]
            time.sleep(0.2)
        if not self.wid:
            raise Skip("no terminal window within 30 s: %s" % open(log.name).read().strip()[-300:])
        self.x("xdotool", "mousemove", "--window", self.wid, "40", "40")
        self.wait_file("term")
        time.sleep(0.5)
        titles = self.title()
        self.log("TERM=%s, title %r" % (open(os.path.join(self.work, "term")).read().strip(), titles))

        # First run: the welcome screen, the drawing, S.
        self.go(1)
        self.await_shot("welcome-screen", "text", "2.20", WELCOME_CURSOR)
        self.key("space")
        time.sleep(0.4)
        self.x("xdotool", "type", "--delay", "40", "x*sin(x)")
        self.key("Return", "Return", "Return", "Return")
        time.sleep(0.4)
        self.key("ctrl+End")
        if self.case.picture == "image":
            self.await_shot("drawing", "image", GOLDEN, "1")
        else:
            self.await_shot("drawing", "symbols")
        self.x("xdotool", "type", "S")
        self.expect_clean_end(1, "S on the drawing", titles)

        # Second run: Ctrl+C in the formula window.
        self.go(2)
        self.await_shot("welcome-screen-again", "text", "2.20", WELCOME_CURSOR)
        self.key("space")
        time.sleep(0.4)
        self.x("xdotool", "type", "--delay", "40", "abc")
        time.sleep(0.3)
        self.key("ctrl+c")
        self.expect_clean_end(2, "Ctrl+C in the formula window", titles)

    def stop(self):
        if self.case.start in (in_tmux, in_tmux_passing):
            subprocess.run(["tmux", "-L", self.server, "kill-server"], env=self.env, capture_output=True)
        if self.case.start is in_screen:
            subprocess.run(["screen", "-S", self.server, "-X", "quit"], env=self.env, capture_output=True)
        for p in reversed(self.procs):
            try:
                os.killpg(p.pid, 15)
            except OSError:
                pass
        for p in self.procs:
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, 9)


def main():
    root = tempfile.mkdtemp(prefix="kurvex-matrix.")
    results = {}
    try:
        def one(case):
            r = Run(case, root)
            try:
                r.run()
                results[case.name] = ("ok", "")
            except Skip as e:
                results[case.name] = ("skipped", str(e))
            except Exception as e:  # noqa: BLE001  (every failure is the case's)
                results[case.name] = ("FAIL", "%s: %s" % (type(e).__name__, e))
            finally:
                r.stop()

        threads = [threading.Thread(target=one, args=(c,)) for c in CASES if not ONLY or c.name in ONLY]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    finally:
        shutil.rmtree(root, ignore_errors=True)
    failed = False
    for name in sorted(results):
        state, why = results[name]
        print("%-16s %s %s" % (name, state, why))
        failed = failed or state == "FAIL"
    sys.exit(1 if failed else 0)


main()
