#!/usr/bin/env python3
"""Reads screenshots of an xterm running KURVEX (PPM files, as ImageMagick's
import writes them) the way a user looks at them. The xterm has a black
background, so everything of the program's screen is what is not black.

  terminal_shot.py image SHOT GOLDEN FACTOR
        the drawing as a pixel image: 640 x 480 times FACTOR, every pixel
        the GOLDEN graphics surface's (a PNG) at that factor, within the
        precision of a sixel palette (whole percents)
  terminal_shot.py reduced SHOT GOLDEN SVG
        the drawing reduced to fit: smaller than 640 x 480 with the aspect
        kept, only the drawing's colours, and every drawn pixel of GOLDEN
        still drawn, but for those of the texts that the SVG file of the
        same drawing lists (they move, see labels)
  terminal_shot.py labels SHOT GOLDEN SVG
        in the reduced drawing every text the SVG file lists stands whole:
        its glyphs as GOLDEN has them, pixel for pixel at their own size,
        near the reduced place of their box
  terminal_shot.py symbols SHOT
        the drawing in braille symbols: white paper with light red and cyan
        dots in the 256-colour palette's colours
  terminal_shot.py text SHOT [LEAST [COLUMN,ROW]]
        the text screen of 80 x 25 cells, and in every cell that holds ink
        the ink reads on its paper with a contrast of at least LEAST
        (default 2.20: brown on light grey, the program's own pair, has
        2.25 : 1, and a terminal's own drawing of exact colours may lose a
        little, as mlterm shows #AAAAAA as #A8A8A8); the cell COLUMN,ROW
        (1-based) holds the cursor, drawn in the terminal's own colour

Exit code 0 when the check holds, 1 (with the reason on standard error)
when not.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_shot import read_png  # noqa: E402  (the golden surface's reader)

GRAPH_W, GRAPH_H = 640, 480
BLACK, WHITE = 0x000000, 0xFFFFFF
TOLERANCE = 2  # a level given in whole percents comes back within this
BLEND_CONTRAST = 1.1  # less is a neighbour's smoothed edge, no ink of the cell's own


class Fail(Exception):
    pass


def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise Fail("%s: not an 8-bit binary PPM" % path)
    w, h = int(fields[1]), int(fields[2])
    px = data[pos + 1:pos + 1 + w * h * 3]
    return w, h, [[px[(y * w + x) * 3] << 16 | px[(y * w + x) * 3 + 1] << 8 | px[(y * w + x) * 3 + 2]
                   for x in range(w)] for y in range(h)]


def near(a, b, tolerance=TOLERANCE):
    return all(abs(((a >> s) & 255) - ((b >> s) & 255)) <= tolerance for s in (0, 8, 16))


def picture(rows):
    """The bounding box of everything not black: the program's picture."""
    ys = [y for y, row in enumerate(rows) if any(p != BLACK for p in row)]
    if not ys:
        raise Fail("the terminal shows nothing")
    xs = [x for x in range(len(rows[0])) if any(rows[y][x] != BLACK for y in ys)]
    return xs[0], ys[0], xs[-1] + 1 - xs[0], ys[-1] + 1 - ys[0]


def cmd_image(shot, golden, factor):
    factor = int(factor)
    _, _, rows = read_ppm(shot)
    left, top, w, h = picture(rows)
    if (w, h) != (GRAPH_W * factor, GRAPH_H * factor):
        raise Fail("the picture is %d x %d at (%d, %d), not %d x %d" % (w, h, left, top, GRAPH_W * factor,
                                                                       GRAPH_H * factor))
    want = read_png(golden)
    wrong = [(x, y) for y in range(h) for x in range(w)
             if not near(rows[top + y][left + x], want[y // factor][x // factor])]
    if wrong:
        x, y = wrong[0]
        raise Fail("%d pixels differ from the drawing, the first at (%d, %d): %06X, not %06X"
                   % (len(wrong), x, y, rows[top + y][left + x], want[y // factor][x // factor]))
    print("the drawing at factor %d, top left (%d, %d)" % (factor, left, top))


def svg_texts(svg):
    """The texts of the drawing: (characters, colour, box left, top, width,
    height) on the 640 x 480 screen. A text's x is its box's left edge, its
    y the row below the box's 8 rows."""
    texts = []
    for m in re.finditer(r'<text [^>]*fill="#([0-9a-f]{6})" x="(-?[0-9]+)" y="(-?[0-9]+)">([^<]*)</text>',
                         open(svg).read()):
        chars = m.group(4)
        texts.append((chars, int(m.group(1), 16), int(m.group(2)), int(m.group(3)) - 8, 8 * len(chars), 8))
    if not texts:
        raise Fail("%s lists no texts" % svg)
    return texts


def in_box(x, y, box):
    return box[2] <= x < box[2] + box[4] and box[3] <= y < box[3] + box[5]


def cmd_reduced(shot, golden, svg):
    texts = svg_texts(svg)
    _, _, rows = read_ppm(shot)
    left, top, w, h = picture(rows)
    if w >= GRAPH_W or h >= GRAPH_H or abs(w * 3 - h * 4) > 4:
        raise Fail("the picture is %d x %d, not a reduced 4 : 3" % (w, h))
    want = read_png(golden)
    colours = {p for row in want for p in row}
    foreign = [(x, y) for y in range(h) for x in range(w)
               if not any(near(rows[top + y][left + x], c) for c in colours)]
    if foreign:
        x, y = foreign[0]
        raise Fail("%d pixels are none of the drawing's colours, the first (%d, %d): %06X"
                   % (len(foreign), x, y, rows[top + y][left + x]))
    # The image pixel i shows the screen pixels [i * 640 / w, (i + 1) * 640 / w).
    across = [0] * GRAPH_W
    for i in range(w):
        for x in range(i * GRAPH_W // w, (i + 1) * GRAPH_W // w):
            across[x] = i
    down = [0] * GRAPH_H
    for i in range(h):
        for y in range(i * GRAPH_H // h, (i + 1) * GRAPH_H // h):
            down[y] = i
    lost = [(x, y) for y in range(GRAPH_H) for x in range(GRAPH_W)
            if want[y][x] != WHITE and near(rows[top + down[y]][left + across[x]], WHITE)
            and not any(in_box(x, y, t) for t in texts)]
    if lost:
        raise Fail("%d drawn pixels of the drawing vanished, the first at %s" % (len(lost), lost[0]))
    print("the drawing reduced to %d x %d" % (w, h))


def glyphs_at(rows, want, text, x0, y0):
    """Whether the text's glyphs stand at (x0, y0) of the screenshot: each
    pixel of them in the text's colour, and of the rest of the box at most
    a crossing line's in it."""
    _, colour, left, top, w, h = text
    stray = 0
    for dy in range(h):
        for dx in range(w):
            shown = near(rows[y0 + dy][x0 + dx], colour)
            if want[top + dy][left + dx] == colour:
                if not shown:
                    return False
            elif shown:
                stray += 1
    return stray <= h


def cmd_labels(shot, golden, svg):
    texts = svg_texts(svg)
    want = read_png(golden)
    _, _, rows = read_ppm(shot)
    left, top, w, h = picture(rows)
    f = w / GRAPH_W
    for text in texts:
        chars, _, bl, bt, bw, bh = text
        # Whatever its justification, the box's reduced place lies between
        # these (a text that would not fit is moved onto the picture).
        xs = range(max(0, round(bl * f) - bw - 2), min(w - bw, round((bl + bw) * f) + 2) + 1)
        ys = range(max(0, round(bt * f) - bh - 2), min(h - bh, round((bt + bh) * f) + 2) + 1)
        places = [(x, y) for y in ys for x in xs if glyphs_at(rows, want, text, left + x, top + y)]
        if not places:
            raise Fail("the text %r does not stand whole near (%d, %d) of the %d x %d picture"
                       % (chars, round(bl * f), round(bt * f), w, h))
        print("%r whole at (%d, %d) of the %d x %d picture" % ((chars,) + places[0] + (w, h)))


def picture_colours(shot):
    """The size of the picture in a screenshot and how often each colour is in it."""
    _, _, rows = read_ppm(shot)
    left, top, w, h = picture(rows)
    counts = {}
    for row in rows[top:top + h]:
        for p in row[left:left + w]:
            counts[p] = counts.get(p, 0) + 1
    return w, h, counts


def cmd_symbols(shot):
    w, h, counts = picture_colours(shot)
    if counts.get(WHITE, 0) < w * h * 8 // 10:
        raise Fail("the paper is not white: %d of %d pixels" % (counts.get(WHITE, 0), w * h))
    # The dots are drawn smoothed into the white: counted by their hue.
    def reddish(p):
        r, g, b = p >> 16, (p >> 8) & 255, p & 255
        return r - g >= 64 and abs(g - b) <= 24
    def cyanish(p):
        r, g, b = p >> 16, (p >> 8) & 255, p & 255
        return g - r >= 64 and abs(g - b) <= 24
    for name, hue in (("light red", reddish), ("cyan", cyanish)):
        n = sum(c for p, c in counts.items() if hue(p))
        if n < 200:
            raise Fail("too few %s pixels: %d" % (name, n))
    print("braille drawing of %d x %d pixels" % (w, h))


def linear(level):
    c = level / 255
    return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4


def luminance(p):
    return 0.2126 * linear(p >> 16) + 0.7152 * linear((p >> 8) & 255) + 0.0722 * linear(p & 255)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def blend_of(c, paper, ink, tolerance=24):
    """Whether colour c lies between paper and ink: a smoothed edge's blend."""
    ch = lambda p: ((p >> 16) & 255, (p >> 8) & 255, p & 255)  # noqa: E731
    cc, pp, ii = ch(c), ch(paper), ch(ink)
    d = [i - p for i, p in zip(ii, pp)]
    length = sum(x * x for x in d)
    t = 0 if length == 0 else max(0.0, min(1.0, sum((a - p) * x for a, p, x in zip(cc, pp, d)) / length))
    return all(abs(a - (p + t * x)) <= tolerance for a, p, x in zip(cc, pp, d))


def cmd_text(shot, least="2.20", cursor="0,0"):
    least = float(least)
    cursor = tuple(int(n) for n in cursor.split(","))
    _, _, rows = read_ppm(shot)
    left, top, w, h = picture(rows)
    if w % 80 or h % 25:
        raise Fail("the text screen is %d x %d pixels at (%d, %d), no 80 x 25 cells" % (w, h, left, top))
    cw, ch = w // 80, h // 25
    cells = {}  # paper -> [(column, row, the colour that stands out most)]
    for r in range(25):
        for c in range(80):
            if (c + 1, r + 1) == cursor:
                continue
            counts = {}
            for y in range(top + r * ch, top + (r + 1) * ch):
                # Without the cell's outer columns, where a neighbour's
                # smoothed edge may reach.
                for p in rows[y][left + c * cw + 1:left + (c + 1) * cw - 1]:
                    counts[p] = counts.get(p, 0) + 1
            paper = max(counts, key=counts.get)
            others = [p for p in counts if p != paper]
            if not others or max(contrast(p, paper) for p in others) < BLEND_CONTRAST:
                continue
            cells.setdefault(paper, []).append((c + 1, r + 1, max(others, key=lambda p: contrast(p, paper))))
    inked = sum(len(v) for v in cells.values())
    if inked < 100:
        raise Fail("only %d cells hold ink" % inked)
    report = []
    for paper, group in sorted(cells.items(), key=lambda kv: -len(kv[1])):
        # The ink of the cells on this paper: the colour that stands out
        # most among those many cells show (a smoothed glyph's own ink is
        # in most of its cells; a thin one may show only blends).
        seen = {}
        for _, _, ink in group:
            seen[ink] = seen.get(ink, 0) + 1
        common = [p for p, n in seen.items() if n >= max(2, len(group) // 20)] or list(seen)
        ink = max(common, key=lambda p: contrast(p, paper))
        if contrast(ink, paper) < least:
            raise Fail("ink %06X on %06X (%d cells, e.g. (%d, %d)) has a contrast of only %.2f : 1"
                       % (ink, paper, len(group), group[0][0], group[0][1], contrast(ink, paper)))
        for c, r, own in group:
            if not blend_of(own, paper, ink):
                raise Fail("cell (%d, %d): ink %06X on %06X, not the %06X of the other cells on it"
                           % (c, r, own, paper, ink))
        report.append("%06X on %06X %.2f : 1 (%d cells)" % (ink, paper, contrast(ink, paper), len(group)))
    print("text screen of 80 x 25 cells of %d x %d pixels: %s" % (cw, ch, "; ".join(report)))


def main():
    commands = {"image": cmd_image, "reduced": cmd_reduced, "labels": cmd_labels, "symbols": cmd_symbols,
                "text": cmd_text}
    try:
        commands[sys.argv[1]](*sys.argv[2:])
    except Fail as e:
        sys.stderr.write("%s\n" % e)
        sys.exit(1)


main()
