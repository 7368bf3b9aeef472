#!/usr/bin/env python3
"""Reads screenshots of the KURVEX window (xwd files) the way a user looks
at them: the text screen cell by cell against the 8 x 16 font, the drawing
pixel by pixel. A screenshot is an xwd file (X11) or a binary PPM (grim on
Wayland).

  window_shot.py text SHOT FONT              print the 25 rows as read
  window_shot.py expect SHOT FONT ROW COL TEXT
                                             the cells from (COL, ROW) on show TEXT
  window_shot.py clean SHOT FONT             every cell shows a glyph of the font
  window_shot.py blink SHOT1 SHOT2 FONT      the two differ by the cursor only
  window_shot.py drawing SHOT [GOLDEN]       the drawing of X*SIN(X) on 0..10; with
                                             GOLDEN (a PNG of the graphics surface)
                                             every pixel equals it
  window_shot.py changed SHOT1 SHOT2 FONT    the text screen changed between the two,
                                             beyond the cursor's blink
  window_shot.py scaled SHOT GOLDEN         the window is smaller than the drawing
                                             and shows all of it scaled down: every
                                             pixel the GOLDEN pixel under its centre,
                                             letterboxed in black
  window_shot.py size SHOT                   print the screenshot's size
  window_shot.py glyphs FONT CODE...         the font has a glyph of its own for
                                             each code (not blank, not the one
                                             that stands in for missing ones)
  window_shot.py close WINDOW                asks the window to close, as a
                                             window manager's close button does

FONT is the generated C++ table of the 8 x 16 font. Exit code 0 when the
check holds, 1 (with the reason on standard error) when not.
"""
import array
import ctypes
import re
import struct
import sys
import zlib

TEXT_W, TEXT_H = 640, 400
GRAPH_W, GRAPH_H = 640, 480


def ega_rgb(v):
    def level(hi, lo):
        return ((v >> hi) & 1) * 0xAA + ((v >> lo) & 1) * 0x55
    return (level(2, 5) << 16) | (level(1, 4) << 8) | level(0, 3)


# The PC's sixteen text colours, as the default EGA palette gives them.
PC_COLORS = [ega_rgb(v) for v in (0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63)]
BLACK, CYAN, BROWN, LIGHT_GREY, LIGHT_RED, WHITE = (PC_COLORS[i] for i in (0, 3, 6, 7, 12, 15))


class Fail(Exception):
    pass


class Shot:
    """A screenshot of a window: width, height and 0xRRGGBB pixels."""

    def __init__(self, path):
        data = open(path, "rb").read()
        if data[:2] == b"P6":
            self.read_ppm(path, data)
            return
        h = struct.unpack(">25I", data[:100])
        header_size, fmt, depth, self.w, self.h = h[0], h[2], h[3], h[4], h[5]
        byte_order, bpp, bytes_per_line, ncolors = h[7], h[11], h[12], h[19]
        masks = h[14:17]
        if fmt != 2 or bpp != 32 or depth != 24:
            raise Fail("%s: expected a 24-bit ZPixmap of 32 bits a pixel" % path)
        start = header_size + ncolors * 12
        raw = array.array("I", data[start:start + bytes_per_line * self.h])
        if (byte_order == 1) != (sys.byteorder == "big"):
            raw.byteswap()
        shifts = [(m & -m).bit_length() - 1 for m in masks]
        stride = bytes_per_line // 4
        self.px = []
        for y in range(self.h):
            row = raw[y * stride:y * stride + self.w]
            if masks == (0xFF0000, 0xFF00, 0xFF):
                self.px.append([p & 0xFFFFFF for p in row])
            else:
                self.px.append([(((p & masks[0]) >> shifts[0]) << 16) | (((p & masks[1]) >> shifts[1]) << 8)
                                | ((p & masks[2]) >> shifts[2]) for p in row])

    def read_ppm(self, path, data):
        fields, pos = [], 2
        while len(fields) < 3:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(int(data[pos:end]))
            pos = end
        self.w, self.h, maxval = fields
        if maxval != 255:
            raise Fail("%s: expected 8 bits a channel" % path)
        raw = data[pos + 1:pos + 1 + self.w * self.h * 3]
        self.px = [[(raw[i] << 16) | (raw[i + 1] << 8) | raw[i + 2] for i in range(y * self.w * 3, (y + 1) * self.w * 3, 3)]
                   for y in range(self.h)]

    def fit(self, iw, ih):
        f = max(1, min(self.w // iw, self.h // ih))
        return f, (self.w - iw * f) // 2, (self.h - ih * f) // 2

    def picture(self, iw, ih):
        """The picture of iw x ih PC pixels in the window: it must fill the
        whole factor that fits, centred, each PC pixel an f x f square of one
        colour, with black all around."""
        f, left, top = self.fit(iw, ih)
        img = []
        for y in range(self.h):
            row = self.px[y]
            inside = top <= y < top + ih * f
            for x in list(range(0, max(0, left))) + list(range(left + iw * f, self.w)) if inside else range(self.w):
                if row[x] != BLACK:
                    raise Fail("pixel (%d, %d) outside the %dx%d picture at factor %d is %06X, not black"
                               % (x, y, iw, ih, f, row[x]))
        for sy in range(ih):
            base = self.px[top + sy * f]
            line = [base[left + sx * f] for sx in range(iw)]
            for dy in range(f):
                row = self.px[top + sy * f + dy]
                for sx in range(iw):
                    for dx in range(f):
                        if row[left + sx * f + dx] != line[sx]:
                            raise Fail("PC pixel (%d, %d) is not one square of %dx%d window pixels" % (sx, sy, f, f))
            img.append(line)
        return img, f, left, top


def load_font(path):
    glyphs = {}
    for m in re.finditer(r"\{((?:0x[0-9A-Fa-f]{2},?){16})\},\s*//\s*(\d+)", open(path).read()):
        glyphs[int(m.group(2))] = tuple(int(b, 16) for b in m.group(1).split(","))
    if len(glyphs) != 256:
        raise Fail("%s: found %d glyphs, not 256" % (path, len(glyphs)))
    return glyphs


def cell_bitmap(img, col, row, fg, bg):
    """The cell (1-based) as 16 rows of bits, or None when it holds a colour
    other than fg and bg."""
    bits = []
    for y in range(16):
        line = img[(row - 1) * 16 + y][(col - 1) * 8:(col - 1) * 8 + 8]
        b = 0
        for x, p in enumerate(line):
            if p == fg:
                b |= 0x80 >> x
            elif p != bg:
                return None
        bits.append(b)
    return tuple(bits)


def reader(glyphs):
    """Bitmap -> character; where several codes share a glyph the printable
    ASCII one is preferred."""
    by_bitmap = {}
    for code in list(range(32, 127)) + list(range(128, 256)) + list(range(0, 32)) + [127]:
        by_bitmap.setdefault(glyphs[code], code)
    return by_bitmap


def read_rows(img, glyphs, fg=BROWN, bg=LIGHT_GREY):
    by_bitmap = reader(glyphs)
    rows = []
    for r in range(1, 26):
        s = ""
        for c in range(1, 81):
            code = by_bitmap.get(cell_bitmap(img, c, r, fg, bg))
            s += "\ufffd" if code is None else bytes([code]).decode("cp865")
        rows.append(s)
    return rows


def cmd_text(shot, font):
    img = Shot(shot).picture(TEXT_W, TEXT_H)[0]
    print("\n".join(read_rows(img, load_font(font))))


def cmd_expect(shot, font, row, col, text):
    img = Shot(shot).picture(TEXT_W, TEXT_H)[0]
    glyphs = load_font(font)
    row, col = int(row), int(col)
    for i, code in enumerate(text.encode("cp865")):
        got = cell_bitmap(img, col + i, row, BROWN, LIGHT_GREY)
        if got != glyphs[code]:
            raise Fail("cell (%d, %d) does not show %r as the font draws it in brown on light grey; row %d reads %r"
                       % (col + i, row, bytes([code]).decode("cp865"), row, read_rows(img, glyphs)[row - 1]))


def cmd_clean(shot, font):
    img = Shot(shot).picture(TEXT_W, TEXT_H)[0]
    rows = read_rows(img, load_font(font))
    bad = [(c + 1, r + 1) for r, s in enumerate(rows) for c, ch in enumerate(s) if ch == "\ufffd"]
    # The cursor may be on; it is the one cell allowed to be no glyph.
    if len(bad) > 1:
        raise Fail("cells that are no glyph of the font in brown on light grey: %s\n%s" % (bad, "\n".join(rows)))


def cmd_blink(shot1, shot2, font):
    a = Shot(shot1).picture(TEXT_W, TEXT_H)[0]
    b = Shot(shot2).picture(TEXT_W, TEXT_H)[0]
    cells = sorted({(x // 8 + 1, y // 16 + 1) for y in range(TEXT_H) for x in range(TEXT_W) if a[y][x] != b[y][x]})
    if len(cells) != 1:
        raise Fail("expected the cursor's cell to differ, found %d cells: %s" % (len(cells), cells[:10]))
    col, row = cells[0]
    glyph = load_font(font)
    by_bitmap = reader(glyph)
    # In the one shot the cell is a glyph, in the other the same glyph with
    # whole scan lines in the foreground colour: the cursor.
    for plain, lit in ((a, b), (b, a)):
        code = by_bitmap.get(cell_bitmap(plain, col, row, BROWN, LIGHT_GREY))
        lines = [y for y in range(16) if plain[(row - 1) * 16 + y][(col - 1) * 8:(col - 1) * 8 + 8]
                 != lit[(row - 1) * 16 + y][(col - 1) * 8:(col - 1) * 8 + 8]]
        full = all(p == BROWN for y in lines for p in lit[(row - 1) * 16 + y][(col - 1) * 8:(col - 1) * 8 + 8])
        if code is not None and lines and full and lines == list(range(lines[0], lines[-1] + 1)):
            print("cursor at column %d row %d, scan lines %d..%d" % (col, row, lines[0], lines[-1]))
            return
    raise Fail("cell (%d, %d) differs, but not by a cursor of whole scan lines" % (col, row))


def cmd_changed(shot1, shot2, font):
    a = Shot(shot1).picture(TEXT_W, TEXT_H)[0]
    b = Shot(shot2).picture(TEXT_W, TEXT_H)[0]
    if a == b:
        raise Fail("the text screen did not change")
    try:
        cmd_blink(shot1, shot2, font)
    except Fail:
        return
    raise Fail("the text screen changed by the cursor's blink alone")


def read_png(path):
    """The 0xRRGGBB rows of an 8-bit RGB PNG without interlacing."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Fail("%s: not a PNG" % path)
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, bits, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if bits != 8 or ctype != 2 or interlace:
                raise Fail("%s: expected 8-bit RGB without interlacing" % path)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), w * 3, [], bytearray(w * 3)
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], prev[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([(line[x * 3] << 16) | (line[x * 3 + 1] << 8) | line[x * 3 + 2] for x in range(w)])
        prev = line
    return rows


def cmd_drawing(shot, golden=None):
    img, f, left, top = Shot(shot).picture(GRAPH_W, GRAPH_H)
    if golden:
        want = read_png(golden)
        wrong = [(x, y) for y in range(GRAPH_H) for x in range(GRAPH_W) if img[y][x] != want[y][x]]
        if wrong:
            raise Fail("%d pixels differ from %s, the first at %s" % (len(wrong), golden, wrong[:3]))
    colors = {}
    for row in img:
        for p in row:
            colors[p] = colors.get(p, 0) + 1
    if set(colors) - set(PC_COLORS):
        raise Fail("colours outside the palette: %s" % sorted("%06X" % c for c in set(colors) - set(PC_COLORS)))
    if colors.get(WHITE, 0) < GRAPH_W * GRAPH_H * 9 // 10:
        raise Fail("the background is not white: %d white pixels" % colors.get(WHITE, 0))
    # The two axis lines, one pixel wide, each reaching 6 pixels past the
    # other; the curve, drawn after them, may cross them.
    for x in range(73, 601):
        if img[450][x] not in (LIGHT_RED, CYAN):
            raise Fail("X axis: pixel (%d, 450) is %06X" % (x, img[450][x]))
    for y in range(29, 457):
        if img[y][79] not in (LIGHT_RED, CYAN):
            raise Fail("Y axis: pixel (79, %d) is %06X" % (y, img[y][79]))
    # X from 0 to 10 in ten divisions: a tick mark 4 pixels down at each.
    for t in (131, 183, 235, 287, 339, 391, 443, 495, 547, 600):
        for y in range(451, 455):
            if img[y][t] != LIGHT_RED:
                raise Fail("tick mark at x = %d: pixel (%d, %d) is %06X" % (t, t, y, img[y][t]))
        if img[452][t - 1] != WHITE or img[455][t] != WHITE:
            raise Fail("tick mark at x = %d is not one pixel wide and 4 long" % t)
    for x, y in ((72, 450), (601, 450), (75, 449), (75, 451), (79, 28), (79, 457), (80, 200)):
        if img[y][x] != WHITE:
            raise Fail("pixel (%d, %d) beside an axis is %06X, not white" % (x, y, img[y][x]))
    # The curve: cyan, inside the frame, one joined line across its width.
    cyan = [(x, y) for y in range(GRAPH_H) for x in range(GRAPH_W) if img[y][x] == CYAN]
    outside = [p for p in cyan if not (79 <= p[0] <= 600 and 29 <= p[1] <= 450)]
    if outside:
        raise Fail("cyan outside the frame at %s" % outside[:5])
    columns = {x for x, _ in cyan}
    if len(columns & set(range(80, 600))) < 520 * 9 // 10:
        raise Fail("the cyan curve covers %d of the 520 columns inside the frame" % len(columns))
    print("drawing at factor %d, top left (%d, %d), %d cyan pixels" % (f, left, top, len(cyan)))


def cmd_scaled(shot, golden):
    s = Shot(shot)
    if s.w >= GRAPH_W and s.h >= GRAPH_H:
        raise Fail("the window is %dx%d, not smaller than the drawing" % (s.w, s.h))
    # The largest size of the drawing's proportions that fits, centred.
    if s.w * GRAPH_H <= s.h * GRAPH_W:
        pw, ph = s.w, s.w * GRAPH_H // GRAPH_W
    else:
        pw, ph = s.h * GRAPH_W // GRAPH_H, s.h
    left, top = (s.w - pw) // 2, (s.h - ph) // 2
    want = read_png(golden)
    for y in range(s.h):
        for x in range(s.w):
            inside = left <= x < left + pw and top <= y < top + ph
            p = want[(2 * (y - top) + 1) * GRAPH_H // (2 * ph)][(2 * (x - left) + 1) * GRAPH_W // (2 * pw)] \
                if inside else BLACK
            if s.px[y][x] != p:
                raise Fail("pixel (%d, %d) of the %dx%d window is %06X, not %06X of the drawing scaled down to %dx%d"
                           % (x, y, s.w, s.h, s.px[y][x], p, pw, ph))
    print("the whole drawing scaled down to %dx%d at (%d, %d)" % (pw, ph, left, top))


def cmd_size(shot):
    s = Shot(shot)
    print("%d %d" % (s.w, s.h))


def cmd_glyphs(font, *codes):
    glyphs = load_font(font)
    uses = {}
    for g in glyphs.values():
        uses[g] = uses.get(g, 0) + 1
    blank = glyphs[32]
    # The stand-in for characters the font lacks is one glyph shared by
    # dozens of codes; a real glyph is shared by a few aliases at most.
    standin = max((g for g in uses if g != blank), key=lambda g: uses[g])
    for code in map(int, codes):
        if glyphs[code] == blank or (glyphs[code] == standin and uses[standin] >= 10):
            raise Fail("code %d has no glyph of its own in %s" % (code, font))


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def cmd_close(window):
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(None)
    if not d:
        raise Fail("cannot open the display")
    e = ClientMessage()
    e.type = 33  # ClientMessage
    e.window = int(window)
    e.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    e.format = 32
    e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(d, int(window), 0, 0, ctypes.byref(e))
    x.XFlush(d)
    x.XCloseDisplay(d)


COMMANDS = {"text": cmd_text, "expect": cmd_expect, "clean": cmd_clean, "blink": cmd_blink, "changed": cmd_changed,
            "drawing": cmd_drawing, "scaled": cmd_scaled, "size": cmd_size, "glyphs": cmd_glyphs,
            "close": cmd_close}

if __name__ == "__main__":
    try:
        COMMANDS[sys.argv[1]](*sys.argv[2:])
    except Fail as e:
        print("window_shot %s: %s" % (sys.argv[1], e), file=sys.stderr)
        sys.exit(1)
