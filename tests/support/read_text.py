#!/usr/bin/env python3
"""Reads the game's own text in a screenshot exactly, or fails saying where it could not.

The game draws every text with raylib's built-in bitmap font, point-sampled: the status lines
with DrawText at size 24 (2.4 screen pixels a font pixel, 2 pixels between letters), the
buttons' labels through raygui at size 20 (2 a font pixel, 1 between letters). So a line is
cut into letters at the background columns, each letter is sampled at the centres of the
font's own pixels and looked up among the font's glyphs (tests/support/glyphs.txt, learnt
from the game's own drawing by tools/font_sheet). A letter not in the table is an error that
names its place; nothing is guessed. Then the whole line is drawn again from the glyphs at
the place the game puts it and compared pixel for pixel with the screenshot, so a text that
reads right but stands elsewhere, or has stray ink in it, fails too (exit status 3, told
apart from a text that cannot be read, exit status 1).

  read_text.py IMAGE REGION...    prints the text of each REGION, one line each
  read_text.py learn SHEET.png LISTING > glyphs.txt
                                  the glyph table from tools/font_sheet's "glyphs" sheet

REGION, positions in screen pixels:
  status:X,Y[,W]     a text drawn with DrawText at size 24 with its top left at (X, Y), read
                     over W pixels to the right (400 unless told); ink is pure black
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


class Glyph:
    def __init__(self, char, width, left, rows):
        self.char, self.width, self.left = char, width, left
        self.rows = rows  # the inked columns only: from the first to the last column with ink
        self.inked = len(rows[0]) if rows else 0
        self.right = width - left - self.inked  # blank font columns after the ink
        self.gaps = any(all(r[i] == "." for r in rows) for i in range(self.inked))


def load_glyphs(path=GLYPHS):
    glyphs, space_width = {}, None
    with open(path) as f:
        lines = [line.rstrip("\n") for line in f if not line.startswith("//")]
    at = 0
    while at < len(lines):
        if not lines[at].strip():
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
    return glyphs, space_width


def sample_rows(is_ink, left, top, scale, columns):
    """Samples font columns 0..columns-1 of a letter whose first inked screen column is `left`:
    font column i is sampled at screen column left + ceil(scale * i), which lies inside it
    wherever between two pixel centres the letter's edge fell; font row r at the centre of
    the row, top being exact."""
    xs = [left + math.ceil(scale * i - 1e-9) for i in range(columns)]
    ys = [top + math.floor(scale * (r + 0.5)) for r in range(FONT_ROWS)]
    return ["".join("#" if is_ink(x, y) else "." for x in xs) for y in ys]


def footprint(text, origin_x, top, scale, spacing, glyphs_by_char, space_width):
    """The screen pixels the game inks drawing `text` at (origin_x, top): a pixel belongs to the
    font pixel its centre falls in."""
    inked, x = set(), origin_x
    for ch in text:
        if ch == " ":
            x += space_width * scale + spacing
            continue
        g = glyphs_by_char[ch]
        for r, row in enumerate(g.rows):
            for i, cell in enumerate(row):
                if cell != "#":
                    continue
                x0, x1 = x + (g.left + i) * scale, x + (g.left + i + 1) * scale
                y0, y1 = top + r * scale, top + (r + 1) * scale
                for px in range(math.ceil(x0 - 0.5), math.ceil(x1 - 0.5)):
                    for py in range(math.ceil(y0 - 0.5), math.ceil(y1 - 0.5)):
                        inked.add((px, py))
        x += g.width * scale + spacing
    return inked


def text_width(text, scale, spacing, glyphs_by_char, space_width):
    """raylib's MeasureTextEx: the font widths scaled, plus the spacing between letters."""
    widths = [space_width if ch == " " else glyphs_by_char[ch].width for ch in text]
    return sum(widths) * scale + (len(text) - 1) * spacing


class Reader:
    def __init__(self, glyph_file=GLYPHS):
        self.glyphs, self.space_width = load_glyphs(glyph_file)
        self.by_char = {g.char: g for g in self.glyphs.values()}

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
            w = values[2] if len(values) == 3 else 400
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
            wanted = footprint(text, origin, top, scale, spacing, self.by_char, self.space_width)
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
            found = letters[0][1] - self.by_char[text[0]].left * scale
            for candidate in (math.floor(found), math.ceil(found), round(found)):
                if footprint(text, candidate, top + dy, scale, spacing, self.by_char, self.space_width) == inked:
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
                count = sum(1 for i in range(64) if left + math.ceil(scale * i - 1e-9) <= right)
                key = "\n".join(sample_rows(is_ink, left, top, scale, count))
                glyph = self.glyphs.get(key)
                if glyph is not None and (used == 1 or glyph.gaps):
                    break
                glyph = None
                used += 1
                if not any(g.gaps for g in self.glyphs.values()):
                    break
            if glyph is None:
                left, right = segments[at]
                count = sum(1 for i in range(64) if left + math.ceil(scale * i - 1e-9) <= right)
                art = "\n  ".join(sample_rows(is_ink, left, top, scale, count))
                raise ReadError(f"{place}: unknown glyph at x {left}..{right} after {text!r}; "
                                f"sampled at the font's pixels:\n  {art}")
            if letters:
                # Spaces from the distance to the letter before: each one adds its width
                prev_char, prev_left = letters[-1]
                prev = self.by_char[prev_char]
                prev_origin = prev_left - prev.left * scale
                origin = left - glyph.left * scale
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


def learn(sheet, listing):
    """The glyph table from the sheet tools/font_sheet draws: each letter sampled at its font
    pixels' centres, once as a status line and once as a button label; both must agree."""
    entries = []
    for line in open(listing):
        code, width, sx, sy, bx, by, bw, bh = (int(v) for v in line.split())
        entries.append((code, width, sx, sy, bx, by, bw, bh))
    pic = Picture(sheet, 0, 0, 100000, 100000)
    out = ["// The game's font as tools/font_sheet draws it through the interface's text functions,",
           "// sampled at the centres of the font's pixels (tests/support/read_text.py learn).",
           "// Per letter: CODE WIDTH LEFT (font pixels: the glyph's width, blank columns before its",
           "// ink), then its inked columns, top row first."]
    seen = {}
    for code, width, sx, sy, bx, by, bw, bh in entries:
        if code == 32:
            out.append(f"32 {width} 0")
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
        out.append(f"{code} {width} {left} {chr(code)}")
        out.extend(rows)
    print("\n".join(out))


def main(argv):
    if len(argv) == 4 and argv[1] == "learn":
        learn(argv[2], argv[3])
        return 0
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
