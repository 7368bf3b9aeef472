"""KURVEX in a web page, in headless Chromium, driven as a user drives it:
the README's session typed key by key, each screen taken as a screenshot
and compared pixel for pixel (at the whole factor the page shows it) with
the native program's screen for the same keys; the downloaded plot and
formula files compared byte for byte with the native command line's; a
formula file given by the URL, by the file picker and by dropping it onto
the page; a drawing saved as a PNG, its pixels the native program's; a
file that cannot be written; the break and the end button.

The formulas are chosen so that their drawings do not depend on how the C
library rounds the last bit of a result: the browser's sin and cos (from
wasi-libc) may differ from glibc's there, which moves a pixel of, say,
SIN(X)^2+COS(X)^2. Products, quotients and square roots are exact in both.

Usage: web_session.py KURVEX-BINARY SOURCE-DIR (the web tree's site folder
is SOURCE-DIR/build-web/site unless KURVEX_WEB_SITE names another).
Runs with Debian's python3, which has python3-websocket."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_cdp  # noqa: E402
from web_cdp import Fail  # noqa: E402

FORMULA_1, FORMULA_2 = "X*X*X/20-X", "SQRT(25-X*X)"
CTRL = 2  # the DevTools protocol's modifier bit for Ctrl

# Named keys: the key script's name -> (code, key, Windows key code).
NAMED = {
    "Enter": ("Enter", "Enter", 13), "Del": ("Delete", "Delete", 46), "BS": ("Backspace", "Backspace", 8),
    "Home": ("Home", "Home", 36), "End": ("End", "End", 35), "Left": ("ArrowLeft", "ArrowLeft", 37),
    "Right": ("ArrowRight", "ArrowRight", 39), "Esc": ("Escape", "Escape", 27),
    "C-End": ("End", "End", 35), "C-Home": ("Home", "Home", 36), "Ins": ("Insert", "Insert", 45),
    "C-BS": ("Backspace", "Backspace", 8), "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
}


def parse(script):
    """The key script as a list of keys: a named key or one character."""
    keys, i = [], 0
    while i < len(script):
        if script[i] == "<":
            j = script.index(">", i)
            keys.append(script[i + 1:j])
            i = j + 1
        else:
            keys.append(script[i])
            i += 1
    return keys


# The Danish letters' keys on a Danish keyboard.
DANISH_CODES = {"æ": "Semicolon", "ø": "Quote", "å": "BracketLeft"}


def code_of(ch):
    if ch.lower() in DANISH_CODES:
        return DANISH_CODES[ch.lower()]
    if ch.isalpha() and ch.isascii():
        return "Key" + ch.upper()
    if ch.isdigit():
        return "Digit" + ch
    return {"-": "Minus", ".": "Period", "/": "Slash", "*": "NumpadMultiply", "(": "Digit8", ")": "Digit9",
            " ": "Space", "+": "NumpadAdd"}.get(ch, "")


def press(browser, k):
    if len(k) == 1:
        browser.key(code_of(k), k, text=k, key_code=ord(k.upper()) if k.isascii() and k.isalnum() else 0)
    else:
        code, key, vk = NAMED[k]
        browser.key(code, key, modifiers=CTRL if k.startswith("C-") else 0, key_code=vk)


def read_ppm(path):
    data = open(path, "rb").read()
    magic, size, maxval, pixels = data.split(b"\n", 3)
    w, h = map(int, size.split())
    return w, h, pixels


class Page:
    """The page in the browser and where its canvas shows on the screen."""

    def __init__(self, browser):
        self.b = browser

    def waits(self):
        return int(self.b.evaluate("document.body.dataset.waits || '0'"))

    def await_wait(self, n, what):
        self.b.wait_for("document.body.dataset.state === 'waiting' && +document.body.dataset.waits === %d" % n,
                        what)

    def canvas_box(self):
        r = self.b.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                            " const c = document.getElementById('screen');"
                            " return [r.left, r.top, r.width, r.height, c.width, c.height]; })()")
        return r

    def matches(self, expected_paths):
        """The screenshot shows one of the expected pictures (PPM files)
        exactly: each PC pixel a square of f x f screen pixels at the whole
        factor f, black around the picture. None when it does, else why not."""
        left, top, width, height, cw, ch = self.canvas_box()
        sw, sh, rows = self.b.screenshot()
        wants = [read_ppm(p) for p in expected_paths]
        w, h = wants[0][0], wants[0][1]
        if (cw, ch) != (w, h):
            return "the canvas is %dx%d, the native screen %dx%d" % (cw, ch, w, h)
        f = int(width) // w
        if f < 1 or width != w * f or height != h * f or left != int(left) or top != int(top):
            return "the canvas is shown at %r x %r from (%r, %r), not at a whole factor" % (width, height, left, top)
        left, top = int(left), int(top)
        area_top = int(self.b.evaluate("document.getElementById('screen-area').getBoundingClientRect().top"))
        reasons = []
        for _, _, pixels in wants:
            why = None
            for y in range(area_top, sh):
                row = rows[y]
                if top <= y < top + h * f:
                    sy = (y - top) // f
                    line = pixels[sy * w * 3:(sy + 1) * w * 3]
                    scaled = b"".join(line[x * 3:x * 3 + 3] * f for x in range(w)) if f > 1 else line
                    if row[left * 3:(left + w * f) * 3] != scaled:
                        why = "screen row %d (PC row %d) differs" % (y, sy)
                        break
                    if row[:left * 3].strip(b"\0") or row[(left + w * f) * 3:].strip(b"\0"):
                        why = "screen row %d is not black beside the picture" % y
                        break
                elif row.strip(b"\0"):
                    why = "screen row %d above or below the picture is not black" % y
                    break
            if why is None:
                return None
            reasons.append(why)
        return "; ".join(reasons)


def expect_screen(page, native_dir, n, what):
    """Screen n of the native run, as the page shows it now (the cursor in
    either phase of its blink)."""
    base = os.path.join(native_dir, "screen-%03d" % n)
    paths = [base + ".ppm"] + ([base + "-off.ppm"] if os.path.exists(base + "-off.ppm") else [])
    why = None
    for _ in range(6):
        why = page.matches(paths)
        if why is None:
            return
        time.sleep(0.1)
    raise Fail("screen %d (%s) is not the native program's: %s" % (n, what, why))


def run_native(screens, work, name, keys, setup=None):
    d = os.path.join(work, name)
    os.makedirs(d)
    if setup:
        setup(d)
    p = subprocess.run([screens, d, keys], capture_output=True, text=True, timeout=60)
    # Every key was waited for: the session did not end before its last key.
    waits = len([f for f in os.listdir(d) if f.startswith("screen-") and not f.endswith("-off.ppm")])
    if waits < len(parse(keys)):
        raise Fail("the native program ended after %d of the %d keys of %s" % (waits, len(parse(keys)), name))
    return d, p.returncode, p.stderr


def type_session(page, native_dir, keys, what):
    """Types the keys one at a time, each when the program waits for it,
    checking every screen on the way."""
    for i, k in enumerate(parse(keys)):
        page.await_wait(i + 1, "key wait %d of %s" % (i + 1, what))
        expect_screen(page, native_dir, i + 1, "%s, before key %d %r" % (what, i + 1, k))
        press(page.b, k)


def await_files(folder, names, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        present = set(os.listdir(folder))
        if all(n in present for n in names) and not any(p.endswith(".crdownload") for p in present):
            return
        time.sleep(0.1)
    raise Fail("downloads %s not all there: %s" % (names, sorted(os.listdir(folder))))


def same_bytes(a, b, what):
    x, y = open(a, "rb").read(), open(b, "rb").read()
    if x != y:
        at = next((i for i in range(min(len(x), len(y))) if x[i] != y[i]), min(len(x), len(y)))
        raise Fail("%s: the download differs from the command line's at byte %d (%d and %d bytes)"
                   % (what, at, len(x), len(y)))


def main(kurvex, source):
    kurvex = os.path.abspath(kurvex)
    screens = os.path.join(os.path.dirname(kurvex), "web_screens")
    site = os.environ.get("KURVEX_WEB_SITE") or os.path.join(source, "build-web", "site")
    if not os.path.exists(os.path.join(site, "kurvex.wasm")):
        raise Fail("no web build in %s (./run.sh --web or ./test.sh builds it)" % site)
    work = tempfile.mkdtemp(prefix="kurvex-web-")
    server = browser = None
    try:
        # The site as served, with a formula file beside the page.
        served = os.path.join(work, "site")
        shutil.copytree(site, served)
        fkt = "1:X/2\r\n2:SQRT(X)\r\n".encode()
        open(os.path.join(served, "GIVEN.FKT"), "wb").write(fkt)
        downloads = os.path.join(work, "downloads")
        os.makedirs(downloads)

        # --- The README's session ----------------------------------------------
        session = ("<Enter>" + FORMULA_1 + ")<Enter><Del><Enter>-5<Enter>5<Del><Enter>" + FORMULA_2 +
                   "<Enter><Enter><Enter><Enter><Enter>"  # the empty third window, CURVES01.HGL
                   "<Enter>"  # the drawing: the second round
                   "<Enter><Enter><Enter><Enter><Enter><Enter><Enter>KURVE.SVG<Del><Del><Del><Enter>S")
        native, code, err = run_native(screens, work, "native", session)
        if code != 0:
            raise Fail("the native session ended with %d: %s" % (code, err))
        cli = os.path.join(work, "cli")
        os.makedirs(cli)
        for name in ("CURVES01.HGL", "KURVE.SVG"):
            subprocess.run([kurvex, "--fkt", "-o", name, FORMULA_1, "-5", "5", FORMULA_2, "-5", "5"], cwd=cli,
                           check=True, timeout=30)

        server = web_cdp.SiteServer(served)
        browser = web_cdp.Browser(work)
        browser.allow_downloads(downloads)
        page = Page(browser)
        browser.open(server.url("index.html"))
        type_session(page, native, session, "the README's session")
        browser.wait_for("document.body.dataset.state === 'ended'", "the end after S")
        if browser.evaluate("document.body.dataset.exitCode") != "0":
            raise Fail("exit code %s after S" % browser.evaluate("document.body.dataset.exitCode"))
        if not browser.evaluate("!document.getElementById('again').hidden"):
            raise Fail("no offer to start again after the end")
        # The last picture stays; the page says that the program ended.
        expect_screen(page, native, len(parse(session)), "the drawing after S")
        names = ["CURVES01.HGL", "CURVES01.FKT", "KURVE.SVG", "KURVE.FKT"]
        await_files(downloads, names)
        for n in names:
            same_bytes(os.path.join(downloads, n), os.path.join(cli, n), n)
        print("web session: %d screens as the native program's; %s as the command line's"
              % (len(parse(session)), ", ".join(names)))

        # --- The editing keys and the Danish letters, screen by screen ---------
        keys = ("<Enter>X*SIN(X)æøåÆØÅ<BS><BS><Left><Left><Del><Home><Del><End><Ins>Z<Left><C-BS>Q"
                "<Down><Up>A<C-End><C-Home><Enter>")
        native_keys, code, err = run_native(screens, work, "native-keys", keys)
        if code != 0:
            raise Fail("the native editing session ended with %d: %s" % (code, err))
        browser.open(server.url("index.html"))
        type_session(page, native_keys, keys, "the editing keys")
        browser.wait_for("document.body.dataset.state === 'ended' && document.body.dataset.exitCode === '0'",
                         "the end after Enter on the empty first window")

        # --- A formula file given by the URL fills the first windows -----------
        def given(d):
            open(os.path.join(d, "TESTCURV.FKT"), "wb").write(fkt)
        keys = "<Enter><Enter>"
        native_fkt, code, _ = run_native(screens, work, "native-fkt", keys, given)
        browser.open(server.url("index.html?fkt=GIVEN.FKT"))
        type_session(page, native_fkt, keys, "the formula file of ?fkt=")
        page.await_wait(3, "the range after the given formula")
        expect_screen(page, native_fkt, 3, "the range of the given first formula")

        # --- A formula file by the picker, before the welcome screen's key ------
        given_path = os.path.join(work, "PICKED.FKT")
        open(given_path, "wb").write(fkt)
        browser.open(server.url("index.html"))
        page.await_wait(1, "the welcome screen")
        doc = browser.call("DOM.getDocument")["root"]["nodeId"]
        picker = browser.call("DOM.querySelector", nodeId=doc, selector="#fkt-picker")["nodeId"]
        browser.call("DOM.setFileInputFiles", nodeId=picker, files=[given_path])
        # The program starts again with it: the welcome screen anew, then
        # the given formulas in the windows.
        browser.wait_for("document.body.dataset.runs === '2'", "the start with the picked file")
        type_session(page, native_fkt, keys, "the formula file of the picker")

        # ... and by dropping it onto the page.
        browser.open(server.url("index.html"))
        page.await_wait(1, "the welcome screen")
        for kind in ("dragEnter", "dragOver", "drop"):
            browser.call("Input.dispatchDragEvent", type=kind, x=300, y=300,
                         data={"items": [], "files": [given_path], "dragOperationsMask": 1})
        browser.wait_for("document.body.dataset.runs === '2'", "the start with the dropped file")
        type_session(page, native_fkt, keys, "the formula file dropped onto the page")

        # --- A drawing saved as a PNG: the graphics screen's pixels -------------
        keys = "<Enter>X*X/4<Enter><Enter><Enter><Enter>" + "<Del>" * 12 + "BILLEDE.PNG<Enter>S"
        native_png, code, err = run_native(screens, work, "native-png", keys)
        if code != 0:
            raise Fail("the native PNG session ended with %d: %s" % (code, err))
        browser.open(server.url("index.html"))
        type_session(page, native_png, keys, "a save as a PNG")
        browser.wait_for("document.body.dataset.state === 'ended'", "the end after the PNG's drawing")
        await_files(downloads, ["BILLEDE.PNG", "BILLEDE.FKT"])
        got = web_cdp.png_rows(open(os.path.join(downloads, "BILLEDE.PNG"), "rb").read())
        want = web_cdp.png_rows(open(os.path.join(native_png, "BILLEDE.PNG"), "rb").read())
        if got != want or got[:2] != (640, 480):
            raise Fail("the downloaded PNG's pixels are not the native program's")
        same_bytes(os.path.join(downloads, "BILLEDE.FKT"), os.path.join(native_png, "BILLEDE.FKT"), "BILLEDE.FKT")
        names += ["BILLEDE.PNG", "BILLEDE.FKT"]

        # --- A file that cannot be written: the native program's message -------
        keys = "<Enter>X<Enter><Enter><Enter><Enter><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del>" \
               "NIX/A.HGL<Enter>"
        native_bad, code_bad, err_bad = run_native(screens, work, "native-bad", keys)
        browser.open(server.url("index.html"))
        type_session(page, native_bad, keys, "a save into a missing folder")
        browser.wait_for("document.body.dataset.state === 'ended'", "the end after the failed save")
        shown = browser.evaluate("document.getElementById('report').hidden ? '' :"
                                 " document.getElementById('report').textContent")
        if shown != err_bad.strip() or "Kan ikke skrive formelfilen NIX/A.FKT" not in shown:
            raise Fail("the page shows %r, the native program said %r" % (shown, err_bad))
        # (The exit code is the error number, which WASI numbers otherwise.)
        if browser.evaluate("document.body.dataset.exitCode") in ("0", None) or code_bad == 0:
            raise Fail("the failed save ended with exit code %s in the page, %d natively"
                       % (browser.evaluate("document.body.dataset.exitCode"), code_bad))

        # --- Start again; Ctrl+C and the end button end it -------------------------
        browser.evaluate("document.getElementById('again').click()")
        page.await_wait(1, "the welcome screen after starting again")
        browser.key("KeyC", "c", modifiers=CTRL, key_code=67)
        browser.wait_for("document.body.dataset.state === 'ended' && document.body.dataset.exitCode === '0'",
                         "the end after Ctrl+C")
        browser.evaluate("document.getElementById('again').click()")
        page.await_wait(1, "the welcome screen after starting again")
        press(browser, "Enter")
        page.await_wait(2, "the formula screen")
        browser.evaluate("document.getElementById('end').click()")
        browser.wait_for("document.body.dataset.state === 'ended' && document.body.dataset.exitCode === '0'",
                         "the end after the end button")
        left = [n for n in os.listdir(downloads) if n not in names]
        if left:
            raise Fail("files downloaded beyond the saves: %s" % left)
        print("web page: formula file by URL, failed save, start again, Ctrl+C and the end button as expected")
    finally:
        if browser:
            browser.close()
        if server:
            server.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    try:
        main(sys.argv[1], sys.argv[2])
    except Fail as e:
        print("FAIL: %s" % e, file=sys.stderr)
        sys.exit(1)
