#!/usr/bin/env python3
"""Reads the game's own text in a screenshot exactly, or fails saying where it could not.

The game draws every text with raylib's built-in bitmap font, point-sampled: the status lines
with DrawText at size 24 (2.4 screen pixels a font pixel, 2 pixels between letters), the
buttons' labels through raygui at size 20 (2 a font pixel, 1 between letters). So a line is
cut into letters at the background columns, each letter is sampled at the centres of the
font's own pixels and looked up among the font's glyphs (tests/support/glyphs.txt, learnt
from the game's own drawing by tools/font_sheet). A letter not in the table is an error that
names its place; nothing is guessed. Renderers differ at a letter's edges only: a screen pixel
that the letter's quad covers in part is inked whole by the desktop's (Mesa llvmpipe), but is
a blend in a browser page, whose canvas is multisampled; each renderer's table says which
(its "edge" lines), learnt with the glyphs, and KORVENDAL_GLYPHS names the table to use
(tests/support/glyphs-chromium.txt, glyphs-firefox.txt for the page). Then the whole line is drawn again from the glyphs at
the place the game puts it and compared pixel for pixel with the screenshot, so a text that
reads right but stands elsewhere, or has stray ink in it, fails too (exit status 3, told
apart from a text that cannot be read, exit status 1).

  read_text.py [--scale S] IMAGE REGION...
                                  prints the text of each REGION, one line each; S is the
                                  interface scale the game drew at (1 unless told): the
                                  sizes above are S times as large, each rounded to whole
                                  pixels as the game rounds them (text sizes to even ones)
  read_text.py learn SHEET.png LISTING SAMPLES.png SAMPLES-LISTING > glyphs.txt
                                  the glyph table from tools/font_sheet's "glyphs" sheet, its
                                  edge lines from the status lines of its "samples" sheet

REGION, positions in screen pixels:
  status:X,Y[,W]     a text drawn with DrawText at size 24 with its top left at (X, Y), read
                     over W pixels to the right (400 x S unless told); ink is pure black
  button:X,Y,W,H     the label of a raygui button or closed drop-down with these bounds,
                     centred as raygui centres it; ink is one of the style's text colours
  dropdown:X,Y,W,H   the chosen item of a closed drop-down, centred as a button's label; the
                     arrow at its right end is left out of the reading

Only the standard library: the pictures are decoded by ImageMagick's convert, which the
scripted tests already use, and the work is a few thousand pixel lookups a line.
"""
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GLYPHS = os.path.join(HERE, "glyphs.txt")
FONT_ROWS = 10  # the built-in font's glyph height in font pixels

# (scale, spacing between letters in screen pixels, ink colours)
STATUS = (2.4, 2, {(0, 0, 0)})
# raygui's text colours in the game's style (assets/test.rgs): normal, focused, pressed
BUTTON = (2.0, 1, {(0xF4, 0xF1, 0xDE), (0xFF, 0xE0, 0x8A), (0x1B, 0x26, 0x2C)})
BUTTON_BORDER = 2  # the style's border width, inside which raygui lays out the label
BUTTON_TEXT_SIZE = 20
DROPDOWN_ARROW = 30  # the drop-down's arrow icon at its right end, left out of the reading
MARGIN = 4  # pixels around a line that must hold no ink of its own
STATUS_WIDTH = 400  # pixels a status line is read over, unless told


def whole(value):
    """A size rounded to whole pixels as the game rounds it (halves away from zero)."""
    return math.floor(value + 0.5)


def use_scale(scale):
    """The sizes of an interface drawn at scale S: DrawText's size and raygui's style sizes,
    each the design's times S and rounded, the text sizes to even ones; DrawText spaces letters
    by a tenth of its size."""
    global STATUS, BUTTON, BUTTON_BORDER, BUTTON_TEXT_SIZE, DROPDOWN_ARROW, STATUS_WIDTH
    status_size, BUTTON_TEXT_SIZE = 2 * whole(12 * scale), 2 * whole(10 * scale)
    STATUS = (status_size / 10, status_size // 10, STATUS[2])
    BUTTON = (BUTTON_TEXT_SIZE / 10, whole(scale), BUTTON[2])
    BUTTON_BORDER, DROPDOWN_ARROW, STATUS_WIDTH = whole(2 * scale), whole(30 * scale), whole(400 * scale)


class ReadError(Exception):
    """The text cannot be read (exit status 1) or stands in the wrong place (exit status 3)."""

    def __init__(self, message, status=1):
        super().__init__(message)
        self.status = status


class Picture:
    """The pixels of one region of a picture file, as (r, g, b) tuples."""

    def __init__(self, path, x, y, w, h):
        x, y = max(0, x), max(0, y)
        out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8",
                              "-colorspace", "sRGB", "-type", "TrueColor", "ppm:-"],
                             capture_output=True, check=False)
        if out.returncode != 0:
            raise ReadError(f"{path}: cannot be read: {out.stderr.decode(errors='replace').strip()}")
        data = out.stdout
        fields, at = [], 0
        while len(fields) < 4:  # P6 header: magic, width, height, maximum
            while data[at:at + 1].isspace():
                at += 1
            start = at
            while not data[at:at + 1].isspace():
                at += 1
            fields.append(data[start:at])
        self.x, self.y, self.w, self.h = x, y, int(fields[1]), int(fields[2])
        self.data = data[at + 1:]

    def colour(self, px, py):
        """The colour at screen position (px, py); None outside the region."""
        cx, cy = px - self.x, py - self.y
        if not (0 <= cx < self.w and 0 <= cy < self.h):
            return None
        at = 3 * (cy * self.w + cx)
        return (self.data[at], self.data[at + 1], self.data[at + 2])


EDGE_PLACES = (("left", 1), ("left", 2), ("right", 3), ("right", 4))  # see learn_edges


class Glyph:
    def __init__(self, char, width, left, rows):
        self.char, self.width, self.left = char, width, left
        self.rows = rows  # the inked columns only: from the first to the last column with ink
        self.inked = len(rows[0]) if rows else 0
        self.right = width - left - self.inked  # blank font columns after the ink
        self.gaps = any(all(r[i] == "." for r in rows) for i in range(self.inked))


def load_glyphs(path=GLYPHS):
    """The glyphs by their sampled picture, the space's width, and the edge lines:
    {(side, fifths): "ink" or "part"}."""
    glyphs, space_width, edges = {}, None, {}
    with open(path) as f:
        lines = [line.rstrip("\n") for line in f if not line.startswith("//")]
    at = 0
    while at < len(lines):
        if not lines[at].strip():
            at += 1
            continue
        if lines[at].startswith("edge "):
            _, side, fifths, how = lines[at].split()
            edges[(side, int(fifths))] = how
            at += 1
            continue
        code, width, left = (int(v) for v in lines[at].split()[:3])
        if code == 32:
            space_width = width
            at += 1
            continue
        rows = lines[at + 1:at + 1 + FONT_ROWS]
        glyphs["\n".join(rows)] = Glyph(chr(code), width, left, rows)
        at += 1 + FONT_ROWS
    if sorted(edges) != sorted(EDGE_PLACES) or not set(edges.values()) <= {"ink", "part"}:
        raise ReadError(f"{path}: the edge lines are missing or wrong: learn the table again")
    return glyphs, space_width, edges


def sample_columns(left, right, scale, lead):
    """The screen columns that sample the font columns of a letter inked from screen column
    `left` to `right`: the centres of its font columns, the letter's ink taken to start `lead`
    pixels before `left` (the middle of where it can start: a renderer that does not ink a
    pixel the letter covers in part starts its ink up to a pixel before the first inked one)."""
    xs = []
    while len(xs) < 64:
        x = math.floor(left - lead + scale * (len(xs) + 0.5) + 1e-9)
        if x > right:
            break
        xs.append(x)
    return xs


def sample_rows(is_ink, xs, top, scale):
    """The letter's font pixels sampled at the screen columns xs and the centres of the font's
    rows, top being exact."""
    ys = [top + math.floor(scale * (r + 0.5)) for r in range(FONT_ROWS)]
    return ["".join("#" if is_ink(x, y) else "." for x in xs) for y in ys]


def cut_by_edge(px, quad, edges):
    """Whether the renderer leaves screen column px uninked because the letter's quad
    (left, right) covers it only in part (edges: the table's edge lines)."""
    for side, at in zip(("left", "right"), quad):
        if px < at < px + 1:
            return edges.get((side, round((at - px) * 5))) == "part"
    return False


def letter_places(text, origin_x, scale, spacing, glyphs_by_char, space_width):
    """Each letter of `text` drawn from origin_x as raylib lays it out: (character, glyph,
    its origin x, its quad's left and right x); spaces only advance."""
    x = origin_x
    for ch in text:
        if ch == " ":
            x += space_width * scale + spacing
            continue
        g = glyphs_by_char[ch]
        yield ch, g, x, (x, x + g.width * scale)
        x += g.width * scale + spacing


def footprint(text, origin_x, top, scale, spacing, glyphs_by_char, space_width, edges):
    """The screen pixels the game inks drawing `text` at (origin_x, top): a pixel belongs to the
    font pixel its centre falls in, but for one that the letter's quad (its font width from
    its origin) covers in part, which the edge lines decide."""
    inked = set()
    for _, g, x, quad in letter_places(text, origin_x, scale, spacing, glyphs_by_char, space_width):
        for r, row in enumerate(g.rows):
            for i, cell in enumerate(row):
                if cell != "#":
                    continue
                x0, x1 = x + (g.left + i) * scale, x + (g.left + i + 1) * scale
                y0, y1 = top + r * scale, top + (r + 1) * scale
                for px in range(math.ceil(x0 - 0.5), math.ceil(x1 - 0.5)):
                    if cut_by_edge(px, quad, edges):
                        continue
                    for py in range(math.ceil(y0 - 0.5), math.ceil(y1 - 0.5)):
                        inked.add((px, py))
    return inked


def text_width(text, scale, spacing, glyphs_by_char, space_width):
    """raylib's MeasureTextEx: the font widths scaled, plus the spacing between letters."""
    widths = [space_width if ch == " " else glyphs_by_char[ch].width for ch in text]
    return sum(widths) * scale + (len(text) - 1) * spacing


class Reader:
    def __init__(self, glyph_file=GLYPHS):
        self.glyphs, self.space_width, self.edges = load_glyphs(glyph_file)
        self.by_char = {g.char: g for g in self.glyphs.values()}
        # Where a letter's ink starts before its first inked screen column, at most: where the
        # renderer inks a pixel its left side covers in part, the letter starts within half a
        # pixel of that column; where it does not, up to a whole pixel before it
        lefts = {how for (side, _), how in self.edges.items() if side == "left"}
        if len(lefts) != 1:
            raise ReadError(f"{glyph_file}: a renderer that inks some left edges and not others is not read")
        self.lead = 0.5 if lefts == {"part"} else 0.0

    @staticmethod
    def layout(region):
        """What a REGION asks for: (kind, numbers, scale, spacing, inks, top, columns, rows)."""
        kind, _, numbers = region.partition(":")
        try:
            values = [int(v) for v in numbers.split(",")]
        except ValueError:
            raise ReadError(f"bad region {region!r}") from None
        if kind == "status" and len(values) in (2, 3):
            x, y = values[0], values[1]
            w = values[2] if len(values) == 3 else STATUS_WIDTH
            values = [x, y, w]
            scale, spacing, inks = STATUS
            top = y
            window = (x - MARGIN, x + w)
        elif kind in ("button", "dropdown") and len(values) == 4:
            x, y, w, h = values
            scale, spacing, inks = BUTTON
            inner_h = h - 2 * BUTTON_BORDER
            # raygui: centred in the bounds inside the border, cut to whole pixels
            top = int(y + BUTTON_BORDER + inner_h / 2 - BUTTON_TEXT_SIZE / 2 + int(inner_h) % 2)
            right = x + w - BUTTON_BORDER - (DROPDOWN_ARROW if kind == "dropdown" else 0)
            window = (x + BUTTON_BORDER, right)
        else:
            raise ReadError(f"bad region {region!r}: status:X,Y[,W], button:X,Y,W,H or dropdown:X,Y,W,H")
        rows = (top - MARGIN, top + round(FONT_ROWS * scale) + MARGIN)
        if kind != "status":
            rows = (max(rows[0], y + BUTTON_BORDER), min(rows[1], y + h - BUTTON_BORDER))
        return kind, values, scale, spacing, inks, top, window, rows

    def read(self, path, region, pic=None):
        kind, values, scale, spacing, inks, top, window, rows = self.layout(region)
        if kind == "status":
            x, y, w = values
            place = f"{path}: status line at {x},{y}"
        else:
            x, y, w, h = values
            place = f"{path}: {kind} at {x},{y} ({w}x{h})"
        if pic is None:
            pic = Picture(path, window[0], rows[0], window[1] - window[0], rows[1] - rows[0])

        # The ink colour: pure black for status lines; one of the style's text colours, the same
        # for the whole label, for buttons
        present = {pic.colour(px, py) for px in range(window[0], window[1]) for py in range(rows[0], rows[1])}
        ink_found = present & inks
        if len(ink_found) > 1:
            raise ReadError(f"{place}: the label is in more than one text colour: {sorted(ink_found)}")
        if not ink_found:
            raise ReadError(f"{place}: no text there")
        ink = ink_found.pop()

        def is_ink(px, py):
            return pic.colour(px, py) == ink

        inked = {(px, py) for px in range(window[0], window[1]) for py in range(rows[0], rows[1]) if is_ink(px, py)}

        def origin_of(text):
            """Where the game puts the text's first letter."""
            if kind == "status":
                return x
            # raygui centres the label, or the drop-down's chosen item, in the whole bounds
            inner_w = w - 2 * BUTTON_BORDER
            return int(x + BUTTON_BORDER + inner_w / 2 - text_width(text, scale, spacing, self.by_char,
                                                                     self.space_width) / 2)

        try:
            text, _ = self.decode(is_ink, window, top, scale, spacing, place)
            origin = origin_of(text)
            wanted = footprint(text, origin, top, scale, spacing, self.by_char, self.space_width, self.edges)
            if inked == wanted:
                return text
            problem = ReadError(f"{place}: {text!r} is not drawn as the font draws it: "
                                f"{len(inked - wanted)} pixels inked that should not be (first "
                                f"{sorted(inked - wanted)[:3]}), {len(wanted - inked)} not inked that should be "
                                f"(first {sorted(wanted - inked)[:3]})", 3)
        except ReadError as e:
            problem = e
        # Where the text stands, apart from what it says: a text the font draws exactly, but a
        # few pixels from where the game puts it, is told as such; a failure all the same
        for dy in range(-MARGIN, MARGIN + 1):
            try:
                text, letters = self.decode(is_ink, window, top + dy, scale, spacing, place)
            except ReadError:
                continue
            found = letters[0][1] - self.lead - self.by_char[text[0]].left * scale
            for candidate in sorted({math.floor(found), math.ceil(found), math.floor(found + self.lead),
                                     math.ceil(found + self.lead)}):
                if footprint(text, candidate, top + dy, scale, spacing, self.by_char, self.space_width,
                             self.edges) == inked:
                    if (candidate, dy) != (origin_of(text), 0):
                        raise ReadError(f"{place}: {text!r} stands at {candidate},{top + dy}, not at "
                                        f"{origin_of(text)},{top}", 3)
        raise problem
    def decode(self, is_ink, window, top, scale, spacing, place):
        height = round(FONT_ROWS * scale)
        columns = [px for px in range(window[0], window[1]) if any(is_ink(px, top + r) for r in range(height))]
        if columns and columns[-1] == window[1] - 1:
            raise ReadError(f"{place}: the text runs on past the region read, at x {window[1]}")
        segments = []  # runs of inked columns: (first, last)
        for px in columns:
            if segments and px == segments[-1][1] + 1:
                segments[-1][1] = px
            else:
                segments.append([px, px])
        letters = []  # (char, first inked column)
        text = ""
        at = 0
        while at < len(segments):
            glyph, used = None, 1
            # A letter with a blank column inside it (such as '"') spans several runs
            while at + used <= len(segments):
                left, right = segments[at][0], segments[at + used - 1][1]
                key = "\n".join(sample_rows(is_ink, sample_columns(left, right, scale, self.lead), top, scale))
                glyph = self.glyphs.get(key)
                if glyph is not None and (used == 1 or glyph.gaps):
                    break
                glyph = None
                used += 1
                if not any(g.gaps for g in self.glyphs.values()):
                    break
            if glyph is None:
                left, right = segments[at]
                art = "\n  ".join(sample_rows(is_ink, sample_columns(left, right, scale, self.lead), top, scale))
                raise ReadError(f"{place}: unknown glyph at x {left}..{right} after {text!r}; "
                                f"sampled at the font's pixels:\n  {art}")
            if letters:
                # Spaces from the distance to the letter before: each one adds its width
                prev_char, prev_left = letters[-1]
                prev = self.by_char[prev_char]
                prev_origin = prev_left - self.lead - prev.left * scale
                origin = left - self.lead - glyph.left * scale
                extra = origin - (prev_origin + prev.width * scale + spacing)
                step = self.space_width * scale + spacing
                spaces = round(extra / step)
                if spaces < 0 or abs(extra - spaces * step) > 1.5:
                    raise ReadError(f"{place}: the letters {prev_char!r} and {glyph.char!r} at x {prev_left} and "
                                    f"{left} are not as far apart as the font sets letters")
                text += " " * spaces
            text += glyph.char
            letters.append((glyph.char, left))
            at += used
        return text, letters


def learn_edges(samples, listing, by_char, space_width):
    """How the renderer draws a pixel that a letter's quad covers in part, from the status lines
    of tools/font_sheet's "samples" sheet, whose texts the listing gives: by the side of the
    quad and where it falls within the pixel, in fifths (a status line's letters stand at
    fifths of a pixel: 2.4 a font pixel, 2 between letters). Only the pixels whose centre lies
    on an inked font pixel of the letter tell: inked whole ("ink") or not ("part"). Every other
    pixel the quad covers in part must be left uninked, or the renderer is not one this reader
    knows; so must one place be drawn one way throughout."""
    scale, spacing, inks = STATUS
    pic = Picture(samples, 0, 0, 100000, 100000)
    seen = {}
    for line in open(listing):
        kind, _, rest = line.rstrip("\n").partition(" ")
        if kind != "status":
            continue
        sx, sy, text = rest.split(" ", 2)
        top = int(sy)
        for ch, g, x, quad in letter_places(text, int(sx), scale, spacing, by_char, space_width):
            for side, at in zip(("left", "right"), quad):
                px = math.floor(at)
                if round((at - px) * 5) in (0, 5):  # on a pixel's border, but for rounding
                    continue
                column = math.floor((px + 0.5 - x) / scale) - g.left  # among the inked columns
                for r in range(FONT_ROWS):
                    py = top + math.floor(scale * (r + 0.5))
                    inked = pic.colour(px, py) in inks
                    if not (quad[0] <= px + 0.5 < quad[1] and 0 <= column < g.inked and g.rows[r][column] == "#"):
                        if inked:
                            sys.exit(f"{samples}: pixel {px},{py} of {ch!r} in {text!r} is inked where the font has none")
                        continue
                    place, how = (side, round((at - px) * 5)), "ink" if inked else "part"
                    if seen.setdefault(place, how) != how:
                        sys.exit(f"{samples}: the {side} side of a letter at {place[1]} fifths of a pixel is "
                                 f"drawn both inked and not (pixel {px},{py} of {ch!r} in {text!r})")
    if sorted(seen) != sorted(EDGE_PLACES):
        sys.exit(f"{samples}: its status lines show letters' edges at {sorted(seen)} only, not at every "
                 f"place of {list(EDGE_PLACES)}")
    return seen


def learn(sheet, listing, samples, samples_listing):
    """The glyph table from the sheet tools/font_sheet draws: each letter sampled at its font
    pixels' centres, once as a status line and once as a button label; both must agree. Then
    the edge lines, from the samples (learn_edges)."""
    entries = []
    for line in open(listing):
        code, width, sx, sy, bx, by, bw, bh = (int(v) for v in line.split())
        entries.append((code, width, sx, sy, bx, by, bw, bh))
    pic = Picture(sheet, 0, 0, 100000, 100000)
    out = ["// The game's font as tools/font_sheet draws it through the interface's text functions,",
           "// sampled at the centres of the font's pixels (tests/support/read_text.py learn).",
           "// Per letter: CODE WIDTH LEFT (font pixels: the glyph's width, blank columns before its",
           "// ink), then its inked columns, top row first."]
    seen, by_char, space_width = {}, {}, None
    for code, width, sx, sy, bx, by, bw, bh in entries:
        if code == 32:
            out.append(f"32 {width} 0")
            space_width = width
            continue
        readings = []
        for scale, origin_x, top, inks in (
                (STATUS[0], sx, sy, STATUS[2]),
                (BUTTON[0], None, int(by + BUTTON_BORDER + (bh - 4) / 2 - BUTTON_TEXT_SIZE / 2 + int(bh - 4) % 2),
                 BUTTON[2])):
            if origin_x is None:  # the button centres the letter: width * 2 wide
                origin_x = int(bx + BUTTON_BORDER + (bw - 4) / 2 - width * scale / 2)
            xs = [math.floor(origin_x + scale * (i + 0.5)) for i in range(width)]
            ys = [top + math.floor(scale * (r + 0.5)) for r in range(FONT_ROWS)]
            rows = ["".join("#" if pic.colour(x, y) in inks else "." for x in xs) for y in ys]
            cols = [i for i in range(width) if any(r[i] == "#" for r in rows)]
            readings.append((cols[0], [r[cols[0]:cols[-1] + 1] for r in rows]))
        if readings[0] != readings[1]:
            sys.exit(f"{chr(code)!r} differs between the status lines and the buttons:\n"
                     + "\n".join(readings[0][1]) + "\n\n" + "\n".join(readings[1][1]))
        left, rows = readings[0]
        key = "\n".join(rows)
        if key in seen:
            sys.exit(f"{chr(code)!r} and {seen[key]!r} are drawn alike: the reader could not tell them apart")
        seen[key] = chr(code)
        by_char[chr(code)] = Glyph(chr(code), width, left, rows)
        out.append(f"{code} {width} {left} {chr(code)}")
        out.extend(rows)
    edges = learn_edges(samples, samples_listing, by_char, space_width)
    out += ["// A screen pixel that a letter's quad covers in part, its centre on an inked font pixel:",
            "// \"edge SIDE FIFTHS ink\" where the renderer inks it whole, \"part\" where it does not",
            "// (FIFTHS: where the quad's side falls within the pixel)"]
    out += [f"edge {side} {fifths} {edges[(side, fifths)]}" for side, fifths in EDGE_PLACES]
    print("\n".join(out))


def main(argv):
    if len(argv) == 6 and argv[1] == "learn":
        learn(*argv[2:])
        return 0
    if len(argv) > 2 and argv[1] == "--scale":
        try:
            scale = float(argv[2])
        except ValueError:
            scale = 0
        if not scale > 0:
            print(f"read_text: bad scale {argv[2]!r}", file=sys.stderr)
            return 2
        use_scale(scale)
        argv = argv[:1] + argv[3:]
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    reader = Reader(os.environ.get("KORVENDAL_GLYPHS", GLYPHS))
    try:
        # One decoding of the picture for all the texts asked for
        boxes = [reader.layout(region) for region in argv[2:]]
        x0 = min(b[6][0] for b in boxes)
        y0 = min(b[7][0] for b in boxes)
        pic = Picture(argv[1], x0, y0, max(b[6][1] for b in boxes) - x0, max(b[7][1] for b in boxes) - y0)
        for region in argv[2:]:
            print(reader.read(argv[1], region, pic))
    except ReadError as e:
        print(f"read_text: {e}", file=sys.stderr)
        return e.status
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
