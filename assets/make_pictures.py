#!/usr/bin/python3
"""Draws the ATM and the player picker's boxes and writes ATM0.Ans, BOX15.Ans
and BOX14.Ans (CP437, CR LF lines) next to this script.

ATM0 and BOX15 are drawn over what is on the screen, so each picture is a
grid of cells of which only the drawn ones are sent: every run of drawn cells
starts with its own cursor position, and the cells in between keep what the
screen shows.  The program writes its own text into the blank insides:

  ATM0   rows 14..23.  PIN prompt at column 25, row 15 (field 39..44); the
         account lines at 25..50 on rows 17..19, "Your Command" on row 21,
         the amount prompt on row 23 (field 46..57); a break-in's question
         on row 15 reaches column 76.  The program clears rows 14..23 when
         the player leaves the ATM.
  BOX15  rows 6..20, columns 25..48: ten names at 27..46 on rows 7..16, the
         key help on rows 18 and 19.  The sale clears columns 25.. of rows
         6..21.
  BOX14  rows 8..12, columns 30..73: a frame for a one-line notice at column
         32 of row 9 with the <10-4> prompt on row 11.

  make_pictures.py            write the three files
  make_pictures.py --preview  print the pictures with terminal colours (UTF-8)
  make_pictures.py --check    write the files, then check their limits (and
                              replay them through pyte when it is available)

File rules: every file line starts with its own cursor position, is at most
112 bytes without its CR LF, at most 40 lines, column 80 is never written,
only ESC[r;cH and ESC[...m are used, and each file ends with the colours
reset and the cursor at a row inside the picture (row 24 is never reached,
so the line end that follows a picture cannot scroll the screen).
"""

import os
import sys

ROWS, COLS = 25, 79
MAX_LINE = 112
MAX_LINES = 40
ESC = "\x1b"
K, R, G, Y, B, M, C, W = range(8)


class Picture:
    def __init__(self, name, end_row):
        self.name = name
        self.end_row = end_row
        self.cells = {}  # (row, col) -> (ch, fg, bold, bg)

    def put(self, row, col, text, fg=W, bold=False, bg=K):
        for i, ch in enumerate(text):
            c = col + i
            assert 1 <= row <= 24 and 1 <= c <= COLS, (self.name, row, c)
            self.cells[(row, c)] = (ch, fg, bold, bg)

    def blank(self, row, col_from, col_to):
        self.put(row, col_from, " " * (col_to - col_from + 1))

    def box(self, top, left, bottom, right, fg, bold, title=""):
        inner = right - left - 1
        line = "\u2550" * inner
        if title:
            start = (inner - len(title)) // 2
            line = line[:start] + title + line[start + len(title):]
        self.put(top, left, "\u2554" + line + "\u2557", fg, bold)
        for row in range(top + 1, bottom):
            self.put(row, left, "\u2551", fg, bold)
            self.blank(row, left + 1, right - 1)
            self.put(row, right, "\u2551", fg, bold)
        self.put(bottom, left, "\u255a" + "\u2550" * inner + "\u255d", fg, bold)

    def runs(self):
        """(row, col, [cells]) for every run of drawn cells, in screen order."""
        out = []
        for row in range(1, ROWS + 1):
            col = 1
            while col <= COLS:
                if (row, col) not in self.cells:
                    col += 1
                    continue
                start, cells = col, []
                while (row, col) in self.cells:
                    cells.append(self.cells[(row, col)])
                    col += 1
                out.append((row, start, cells))
        return out


def sgr(attr, prev):
    fg, bold, bg = attr
    if prev is not None and prev[1] and not bold:
        prev = None
    if prev is None:
        parts = ["0"] + (["1"] if bold else []) + [str(30 + fg), str(40 + bg)]
    else:
        parts = []
        if bold and not prev[1]:
            parts.append("1")
        if fg != prev[0]:
            parts.append(str(30 + fg))
        if bg != prev[2]:
            parts.append(str(40 + bg))
        if not parts:
            return ""
    return ESC + "[" + ";".join(parts) + "m"


def ans_lines(pic):
    lines = []
    for row, col, cells in pic.runs():
        i = 0
        while i < len(cells):
            line = "%s[%d;%dH" % (ESC, row, col + i)
            prev = None
            while i < len(cells):
                ch, fg, bold, bg = cells[i]
                piece = sgr((fg, bold, bg), prev) + ch
                if len((line + piece).encode("cp437")) > MAX_LINE:
                    break
                line += piece
                prev = (fg, bold, bg)
                i += 1
            lines.append(line)
    lines.append("%s[0m%s[%d;1H" % (ESC, ESC, pic.end_row))
    return lines


# ------------------------------------------------------------------ ATM0
def atm():
    p = Picture("ATM0", 14)
    steel, trim = (W, False), (Y, False)
    # every cell of rows 14..23 is drawn, so nothing of the alley's prompt shows through
    for row in range(14, 24):
        p.blank(row, 1, 79)
    # the machine in the wall, columns 2..20
    p.put(14, 2, "\u2584" * 19, *steel)
    for row in range(15, 23):
        p.put(row, 2, "\u2588", *steel)
        p.blank(row, 3, 19)
        p.put(row, 20, "\u2588", *steel)
    p.put(23, 2, "\u2580" * 19, *steel)
    p.put(15, 4, "ZELTOR  S & L", Y, True)
    p.put(16, 4, "\u250c" + "\u2500" * 13 + "\u2510", C, False)
    p.put(17, 4, "\u2502", C, False)
    p.put(17, 5, " $ $ $ $ $ $ ", G, True)
    p.put(17, 18, "\u2502", C, False)
    p.put(18, 4, "\u2514" + "\u2500" * 13 + "\u2518", C, False)
    p.put(19, 4, "card", W, False)
    p.put(19, 9, "\u2590\u2588\u2588\u2588\u258c", K, True)
    for i, keys in enumerate(("1 2 3", "4 5 6", "7 8 9")):
        p.put(20 + i, 5, keys, W, True)
    p.put(21, 12, "\u2554\u2550\u2550\u2550\u2557", *trim)
    p.put(22, 12, "\u255a\u2550\u2550\u2550\u255d", *trim)
    p.put(21, 13, "$$$", G, False)
    # the teller's panel: a title rule over the program's text, open to the right
    title = " 24 HOUR TELLER "
    rule = "\u2550" * 57
    rule = rule[:3] + title + rule[3 + len(title):]
    p.put(14, 22, "\u2566" + rule, C, True)
    for row in range(15, 24):
        p.put(row, 22, "\u2551", C, True)
    p.put(16, 25, "\u2500" * 26, K, True)
    p.put(20, 25, "\u2500" * 26, K, True)
    return p


# ----------------------------------------------------------------- BOX15
def box15():
    p = Picture("BOX15", 21)
    p.box(6, 25, 20, 48, C, True, " COPS ON THE FORCE ")
    p.put(17, 25, "\u255f" + "\u2500" * 22 + "\u2562", C, True)
    return p


# ----------------------------------------------------------------- BOX14
def box14():
    p = Picture("BOX14", 13)
    p.box(8, 30, 12, 73, C, True, " THE ALLEY ")
    return p


# ---------------------------------------------------------------- output
def write(pic):
    lines = ans_lines(pic)
    for line in lines:
        raw = line.encode("cp437")
        assert len(raw) <= MAX_LINE, (pic.name, "line too long")
        assert all(b >= 0x20 or b == 0x1B for b in raw), (pic.name, "control byte")
    assert len(lines) <= MAX_LINES, (pic.name, len(lines), "too many lines")
    data = b"".join(line.encode("cp437") + b"\r\n" for line in lines)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), pic.name + ".Ans")
    with open(path, "wb") as out:
        out.write(data)
    return lines


def preview(pic):
    rows = sorted({r for r, _ in pic.cells})
    for row in range(rows[0], rows[-1] + 1):
        out = []
        for col in range(1, COLS + 1):
            ch, fg, bold, bg = pic.cells.get((row, col), (" ", W, False, K))
            out.append("%s[0;%d;%dm%s" % (ESC, (90 if bold else 30) + fg, 40 + bg, ch))
        print("%2d %s%s[0m" % (row, "".join(out), ESC))


def check(pic, lines):
    print("%s: %d lines (max %d), longest %d bytes (max %d)" % (
        pic.name, len(lines), MAX_LINES,
        max(len(l.encode("cp437")) for l in lines), MAX_LINE))
    try:
        import pyte
    except ImportError:
        print("pyte not available, skipped replay")
        return True
    screen = pyte.Screen(80, 25)
    pyte.Stream(screen).feed("".join(lines))
    ok = True
    for (row, col), (ch, fg, bold, bg) in pic.cells.items():
        if screen.buffer[row - 1][col - 1].data != ch:
            ok = False
            print("  row %d col %d differs" % (row, col))
    if screen.cursor.y + 1 != pic.end_row:
        ok = False
    print("  replay", "OK" if ok else "FAILED")
    return ok


def main():
    pictures = [atm(), box15(), box14()]
    if "--preview" in sys.argv[1:]:
        for pic in pictures:
            print(pic.name)
            preview(pic)
        return
    ok = True
    for pic in pictures:
        lines = write(pic)
        if "--check" in sys.argv[1:]:
            ok = check(pic, lines) and ok
    if not ok:
        sys.exit(1)


if __name__ == "__main__":
    main()
