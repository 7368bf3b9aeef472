#!/usr/bin/env python3
"""Runs KURVEX on a pseudo-terminal of its own that plays a terminal: it
answers (or leaves unanswered) the picture queries, which come with the
first drawing, types the keys of two entry cycles with a saved formula
file, and checks what the program sent.

Usage: terminal_pty.py KURVEX WORKDIR sixels|kitty|silent
  sixels  the terminal answers the device attributes query with attribute 4:
          the drawing must come as sixels
  kitty   the terminal answers the kitty graphics query with OK: the drawing
          must come as a kitty image, deleted again when text mode returns
  silent  the terminal answers nothing in time (its replies come late, while
          the user types): the drawing must come as braille symbols
Either way no byte of a reply may reach the formula window: the saved
formula file holds exactly the typed formula.
"""
import fcntl
import os
import re
import select
import struct
import sys
import termios
import time

KURVEX, WORKDIR, MODE = sys.argv[1], sys.argv[2], sys.argv[3]
DA1_QUERY = b"\x1b[c"
KITTY_QUERY = b"\x1b_Gi=31"
LATE_REPLIES = b"\x1b[?62;4;22c\x1b_Gi=31;OK\x1b\\"
BRAILLE = re.compile(rb"\xe2[\xa0-\xa3][\x80-\xbf]")
SIXELS = re.compile(rb"\x1bP[0-9;]*q")
KITTY = re.compile(rb"\x1b_Ga=T")
KITTY_DELETE = b"\x1b_Ga=d\x1b\\"
PICTURE = {"sixels": SIXELS, "kitty": KITTY, "silent": BRAILLE}[MODE]
CTRL_END = b"\x1b[1;5F"
F1 = b"\x1bOP"

out = b""  # everything the program wrote


def fail(message):
    sys.stderr.write("FAIL: %s\n--- last output: %r\n" % (message, out[-600:]))
    sys.exit(1)


pid, fd = os.forkpty()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 800, 480))
    os.chdir(WORKDIR)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "COLORTERM")}
    env.update(TERM="xterm-256color", LC_ALL="C.UTF-8")
    for k in ("TERM_PROGRAM", "VTE_VERSION", "KITTY_WINDOW_ID", "TMUX", "WT_SESSION"):
        env.pop(k, None)
    os.execve(KURVEX, [KURVEX], env)


def pump(seconds):
    """Reads the program's output for a while, answering the queries."""
    global out
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            chunk = b""
        if not chunk:  # the program has closed the terminal
            time.sleep(max(0.0, end - time.monotonic()))
            return
        before = len(out)
        out += chunk
        if DA1_QUERY in out[max(0, before - 3):]:
            if MODE == "sixels":
                os.write(fd, b"\x1b[?62;4;22c")
            if MODE == "kitty":
                os.write(fd, b"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c")


def wait_for(pattern, what, mark=0):
    """Waits until the output from `mark` on holds the pattern."""
    end = time.monotonic() + 10
    while time.monotonic() < end:
        if re.search(pattern, out[mark:]):
            return
        pump(0.05)
    fail("no " + what)


def words(text):
    """A pattern of the words of `text` as a redraw may send them: between
    two words a blank or a cursor placement (cells left as they were)."""
    return b"(?: |\x1b\\[[0-9;]*H)+".join(re.escape(w) for w in text.split(b" "))


def typed(keys, pause=0.15):
    for k in keys:
        os.write(fd, k)
        pump(pause)


wait_for(rb"Velkommen", "welcome screen")
if KITTY_QUERY in out or DA1_QUERY in out:
    fail("the terminal was asked before a drawing needs to know")
if MODE == "silent":
    typed([LATE_REPLIES])  # long after the probe gave up
typed([b" "])
wait_for(words(b"Afslut formler"), "formula screen")
typed([b"x*si"])
if MODE == "silent":
    typed([LATE_REPLIES])
typed([b"n(x)", b"\r", b"\r", b"\r", b"\r"])
wait_for(words(b"Gem i fil"), "save prompt")
mark = len(out)
typed([CTRL_END])
wait_for(PICTURE, "drawing as " + MODE, mark)
first_drawing = out[mark:]
if KITTY_QUERY not in first_drawing or DA1_QUERY not in first_drawing:
    fail("the terminal was not asked what it can show")
if first_drawing.index(KITTY_QUERY) > first_drawing.index(DA1_QUERY):
    fail("the device attributes were not asked last")
if first_drawing.index(DA1_QUERY) > PICTURE.search(first_drawing).start():
    fail("the picture came before the terminal was asked")
for other in (SIXELS, KITTY, BRAILLE):
    if other is not PICTURE and other.search(first_drawing):
        fail("another kind of picture than %s: %r" % (MODE, other.pattern))

# The next cycle: the window holds the formula; it is accepted and saved.
mark = len(out)
typed([F1])
wait_for(words(b"Afslut formler"), "formula screen in the second cycle", mark)
if MODE == "kitty" and out.find(KITTY_DELETE, mark) < 0:
    fail("the kitty image was not deleted when text mode returned")
if MODE == "silent":
    typed([LATE_REPLIES])
typed([b"\r", b"\r", b"\r", b"\r"])
wait_for(words(b"Gem i fil"), "save prompt in the second cycle", mark)
mark = len(out)
typed([b"\r"])
wait_for(PICTURE, "drawing in the second cycle", mark)
typed([b"S"])
# Read on while waiting: the picture printed at the end must not stall on
# a full terminal.
status = None
for _ in range(200):
    pump(0.05)
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        break
else:
    os.kill(pid, 9)
    fail("the program did not end after S")
if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
    fail("exit status %r after S" % status)

try:
    with open(os.path.join(WORKDIR, "CURVES01.FKT"), "rb") as f:
        saved = f.read()
except OSError as e:
    fail("no formula file: %s" % e)
if saved.upper() != b"1:X*SIN(X)\r\n":
    fail("the formula window got stray bytes: the file holds %r" % saved)
# After S the picture is printed once more, to the normal screen.
left_alternate = out.rfind(b"\x1b[?1049l")
if left_alternate < 0:
    fail("the alternate screen was not left")
if MODE == "kitty" and out.rfind(KITTY_DELETE, 0, left_alternate) < mark:
    fail("the kitty image was not deleted before the program's screen was left")
if not PICTURE.search(out[left_alternate:]):
    fail("after S the picture is not printed to the normal screen")
print("ok", MODE)
