#!/usr/bin/env python3
"""Runs KURVEX on a pseudo-terminal of its own that plays a terminal: it
answers (or leaves unanswered) the queries the program sends once at
start, before its first screen, types the keys of two entry cycles with a
saved formula file, and checks what the program sent.

Usage: terminal_pty.py KURVEX WORKDIR sixels|kitty|silent|palette
  sixels   the terminal answers the device attributes query with attribute
           4 and keeps a 24-bit ink (DECRQSS): the drawing must come as
           sixels, the text in exact 24-bit colours
  kitty    the terminal answers the kitty graphics query with OK: the
           drawing must come as a kitty image, deleted again when text mode
           returns; the text in the 256-colour palette (TERM says 256)
  silent   the terminal answers nothing in time (its replies come late,
           while the user types): the drawing must come as braille symbols,
           the text in the 256-colour palette
  palette  TERM names 8 colours; the terminal tells its 16 (OSC 4, xterm's)
           and stores no 24-bit ink: the text in the pair of those colours
           that reads at least as well as brown on light grey (red on light
           grey), never the palette's yellow
Either way no byte of a reply may reach the formula window: the saved
formula file holds exactly the typed formula. Ink and paper always come in
SGR sequences of their own.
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
SGR_QUERY = b"\x1bP$qm\x1b\\"
PALETTE_QUERY = re.compile(rb"\x1b\]4;([0-9]+);\?\x1b\\")
XTERM_PALETTE = ["0000/0000/0000", "cdcd/0000/0000", "0000/cdcd/0000", "cdcd/cdcd/0000", "0000/0000/eeee",
                 "cdcd/0000/cdcd", "0000/cdcd/cdcd", "e5e5/e5e5/e5e5", "7f7f/7f7f/7f7f", "ffff/0000/0000",
                 "0000/ffff/0000", "ffff/ffff/0000", "5c5c/5c5c/ffff", "ffff/0000/ffff", "0000/ffff/ffff",
                 "ffff/ffff/ffff"]
LATE_REPLIES = b"\x1b[?62;4;22c\x1b_Gi=31;OK\x1b\\"
BRAILLE = re.compile(rb"\xe2[\xa0-\xa3][\x80-\xbf]")
SIXELS = re.compile(rb"\x1bP[0-9;]*q")
KITTY = re.compile(rb"\x1b_Ga=T")
KITTY_DELETE = b"\x1b_Ga=d\x1b\\"
PICTURE = {"sixels": SIXELS, "kitty": KITTY, "silent": BRAILLE, "palette": BRAILLE}[MODE]
# The text screen's brown on light grey as the terminal is told it.
BROWN_ON_GREY = {"sixels": b"\x1b[38;2;170;85;0m\x1b[48;2;170;170;170m",
                 "kitty": b"\x1b[38;5;130m\x1b[48;5;250m",
                 "silent": b"\x1b[38;5;130m\x1b[48;5;250m",
                 "palette": b"\x1b[31m\x1b[47m"}[MODE]
SGR = re.compile(rb"\x1b\[[0-9;:]*m")
# One colour, a reset, or ncurses's own return to the terminal's colours.
SINGLE_SGR = re.compile(rb"\x1b\[(?:0|1|39;49|[349][0-7]|10[0-7]|[34]8;5;[0-9]+|[34]8;2;[0-9]+;[0-9]+;[0-9]+)?m")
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
    env.update(TERM="xterm" if MODE == "palette" else "xterm-256color", LC_ALL="C.UTF-8")
    for k in ("TERM_PROGRAM", "VTE_VERSION", "KITTY_WINDOW_ID", "TMUX", "STY", "WT_SESSION", "XTERM_VERSION",
              "KONSOLE_VERSION"):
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
            # The answers in the order of the queries, the attributes last.
            queries = out[out.rfind(KITTY_QUERY) if KITTY_QUERY in out else 0:]
            answer = b""
            if MODE == "kitty":
                answer += b"\x1b_Gi=31;OK\x1b\\"
            if MODE == "sixels" and SGR_QUERY in queries:
                answer += b"\x1bP1$r0;38:2::1:2:3m\x1b\\"
            if MODE == "palette":
                if SGR_QUERY in queries:
                    answer += b"\x1bP1$r0m\x1b\\"  # the 24-bit ink was not kept
                for n in PALETTE_QUERY.findall(queries):
                    answer += b"\x1b]4;%s;rgb:%s\x1b\\" % (n, XTERM_PALETTE[int(n)].encode())
            if MODE != "silent":
                answer += b"\x1b[?62;4;22c" if MODE == "sixels" else b"\x1b[?62;22c"
            os.write(fd, answer)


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
welcome = out.index(b"Velkommen")
if DA1_QUERY not in out[:welcome] or KITTY_QUERY not in out[:welcome]:
    fail("the terminal was not asked at start, before the first screen")
if out[:welcome].index(KITTY_QUERY) > out[:welcome].index(DA1_QUERY):
    fail("the device attributes were not asked last")
if MODE == "palette" and len(PALETTE_QUERY.findall(out[:welcome])) != 16:
    fail("the 16 ANSI colours were not asked")
if MODE != "palette" and PALETTE_QUERY.search(out):
    fail("the palette was asked where terminfo names 256 colours")
for query in re.findall(rb"\x1b\]4;[^\x1b]*", out):
    if not re.fullmatch(rb"\x1b\]4;[0-9]+;\?", query):
        fail("the palette was changed: %r" % query)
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
if DA1_QUERY in out[welcome:]:
    fail("the terminal was asked again")
if BROWN_ON_GREY not in out[welcome:mark]:
    fail("the text screen is not told as %r" % BROWN_ON_GREY)
for sgr in SGR.findall(out):
    if not SINGLE_SGR.fullmatch(sgr):
        fail("a colour in an SGR sequence with more: %r" % sgr)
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
