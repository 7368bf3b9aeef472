"""Headless Chromium driven over the DevTools protocol, for the web page's
end-to-end tests and benchmarks: a browser of its own (fresh profile in a
temporary directory, only 127.0.0.1, no network of its own), a static
server of the site folder, key presses as the page receives them, and
screenshots. Needs Debian's python3 with python3-websocket."""
import base64
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import threading
import time
import struct
import zlib

import websocket


class Fail(Exception):
    pass


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class SiteServer:
    """The site folder served on 127.0.0.1 at a free port, in a thread."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return "http://127.0.0.1:%d/%s" % (self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise Fail("no chromium on PATH")


class Browser:
    """One headless Chromium with one page, talked to over its DevTools
    WebSocket; ended (the whole process group) by close()."""

    def __init__(self, work, width=1300, height=1040):
        self.profile = os.path.join(work, "profile")
        os.makedirs(self.profile, exist_ok=True)
        args = [find_chromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-default-browser-check", "--disable-extensions", "--remote-debugging-address=127.0.0.1",
                "--remote-debugging-port=0", "--user-data-dir=" + self.profile,
                "--window-size=%d,%d" % (width, height), "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.stderr_path = os.path.join(work, "chromium.stderr")
        self.stderr = open(self.stderr_path, "w+b")
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.stderr,
                                     start_new_session=True)
        self.ws = None
        self.next_id = 0
        self.events = []
        try:
            self._connect(width, height)
        except BaseException:
            self.close()
            raise

    def _connect(self, width, height):
        url = None
        for _ in range(300):
            self.stderr.flush()
            with open(self.stderr_path, "rb") as f:
                m = re.search(rb"DevTools listening on (ws://127\.0\.0\.1:\d+/\S+)", f.read())
            if m:
                url = m.group(1).decode()
                break
            if self.proc.poll() is not None:
                break
            time.sleep(0.05)
        if not url:
            raise Fail("chromium gave no DevTools address:\n" + open(self.stderr_path, errors="replace").read())
        port = re.search(r":(\d+)/", url).group(1)
        # The page's own target, found through the browser's list.
        targets = json.loads(self._http_get("127.0.0.1", int(port), "/json/list"))
        page = next(t for t in targets if t.get("type") == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=30,
                                              suppress_origin=True)
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=False)

    @staticmethod
    def _http_get(host, port, path):
        import http.client
        c = http.client.HTTPConnection(host, port, timeout=10)
        c.request("GET", path)
        return c.getresponse().read()

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise Fail("%s: %s" % (method, msg["error"]))
                return msg.get("result", {})
            if "method" in msg:
                self.events.append(msg)

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise Fail("%s: %s" % (expression, r["exceptionDetails"]))
        return r["result"].get("value")

    def open(self, url):
        """Loads the URL in place of the page shown before (which is gone
        once this returns, so nothing of it is read by mistake)."""
        for target in ("about:blank", url):
            self.call("Page.navigate", url=target)
            self.wait_for("location.href === %s && document.readyState !== 'loading'" % json.dumps(target),
                          "the page " + target)

    def wait_for(self, expression, what, timeout=15):
        """Polls until the expression is true; its last value otherwise fails.
        While a page loads, the expression may not be evaluable yet."""
        end = time.time() + timeout
        value = None
        while time.time() < end:
            try:
                value = self.evaluate(expression)
            except Fail as e:
                value = e
            if value and not isinstance(value, Fail):
                return value
            time.sleep(0.02)
        raise Fail("never saw %s (%s was %r)" % (what, expression, value))

    def key(self, code, key, text="", modifiers=0, key_code=0):
        """One key press as a user makes it: down (with its text), up."""
        down = {"type": "keyDown" if text else "rawKeyDown", "code": code, "key": key, "modifiers": modifiers,
                "windowsVirtualKeyCode": key_code}
        if text:
            down["text"] = text
            down["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", code=code, key=key, modifiers=modifiers,
                  windowsVirtualKeyCode=key_code)

    def screenshot(self):
        """The viewport as (width, height, rows of RGB bytes)."""
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png", optimizeForSpeed=True)["data"])
        return png_rows(data)

    def allow_downloads(self, folder):
        self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)

    def close(self):
        try:
            if self.ws:
                self.ws.close()
        except Exception:
            pass
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, 15)
            except ProcessLookupError:
                pass
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, 9)
                self.proc.wait()
        self.stderr.close()


def _unfilter_up(prev, line):
    """PNG's Up filter undone for a whole row at once: bytewise sums modulo
    256, as two big-number additions of alternate bytes."""
    n = len(line)
    even = int.from_bytes(b"\x00\xff" * (n // 2) + b"\x00" * (n % 2), "big")
    odd = ((1 << (8 * n)) - 1) ^ even
    a, b = int.from_bytes(prev, "big"), int.from_bytes(line, "big")
    return ((((a & even) + (b & even)) & even) | (((a & odd) + (b & odd)) & odd)).to_bytes(n, "big")


def png_rows(data):
    """(width, height, rows of RGB bytes) of a PNG without interlacing: 8-bit
    RGB or RGBA, or a palette of 4 or 8 bits a pixel."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Fail("not a PNG")
    pos, idat, w, h, bits, ctype, palette = 8, b"", 0, 0, 8, 2, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, bits, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if interlace or (ctype, bits) not in ((2, 8), (6, 8), (3, 4), (3, 8)):
                raise Fail("expected 8-bit RGB(A) or a 4- or 8-bit palette, without interlacing")
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    n = {2: 3, 6: 4, 3: 1}[ctype]  # bytes a pixel, for the filters
    stride = (w * bits + 7) // 8 if ctype == 3 else w * n
    raw = zlib.decompress(idat)
    rows, prev = [], bytes(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
        if kind == 2:
            line = _unfilter_up(prev, line)
        elif kind != 0:
            line = bytearray(line)
            for i in range(stride):
                a = line[i - n] if i >= n else 0
                b, c = prev[i], prev[i - n] if i >= n else 0
                if kind == 1:
                    line[i] = (line[i] + a) & 255
                elif kind == 3:
                    line[i] = (line[i] + (a + b) // 2) & 255
                else:
                    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            line = bytes(line)
        prev = line
        if ctype == 6:
            line = b"".join(line[i:i + 3] for i in range(0, stride, 4))
        elif ctype == 3:
            index = [v for byte in line for v in ((byte >> 4, byte & 15) if bits == 4 else (byte,))][:w]
            line = b"".join(palette[3 * i:3 * i + 3] for i in index)
        rows.append(line)
    return w, h, rows
