#!/usr/bin/python3
"""Draws the alley picture and writes it as ALLEY.Ans (CP437, CR LF lines).

The picture is kept as an 80x8 grid of cells; the .Ans file and the terminal
preview are both produced from that grid.

  make_alley.py            write ALLEY.Ans next to this script
  make_alley.py --preview  print the picture with terminal colours (UTF-8)
  make_alley.py --check    write the file, then check its limits (and replay
                           it through pyte when that module is available)

File rules: every file line starts with its own cursor position, is at most
112 bytes without its CR LF, at most 40 lines, rows 1..8 only, column 80 is
never written, and the file ends with colours reset and the cursor on row 9, the
row below the picture: the program's line end after it, a blank line and the
three-line menu then put its command prompt on row 15.
"""

import os
import random
import sys

ROWS = 8
COLS = 79          # columns 1..79; column 80 is never written
MAX_LINE = 112
MAX_LINES = 40
ESC = "\x1b"

# colour numbers
K, R, G, Y, B, M, C, W = range(8)


class Cell:
    __slots__ = ("ch", "fg", "bold", "bg", "blink")

    def __init__(self, ch=" ", fg=W, bold=False, bg=K, blink=False):
        self.ch, self.fg, self.bold, self.bg, self.blink = ch, fg, bold, bg, blink

    def attr(self):
        return (self.fg, self.bold, self.bg, self.blink)


grid = [[Cell() for _ in range(COLS)] for _ in range(ROWS)]


def put(row, col, text, fg=W, bold=False, bg=None, blink=False, skip="`"):
    """Write text at 1-based row/col. `skip` characters leave the cell alone.
    bg None keeps the background that is already there."""
    for i, ch in enumerate(text):
        c = col - 1 + i
        if ch == skip or not (0 <= c < COLS) or not (1 <= row <= ROWS):
            continue
        cell = grid[row - 1][c]
        cell.ch, cell.fg, cell.bold, cell.blink = ch, fg, bold, blink
        if bg is not None:
            cell.bg = bg


# ---------------------------------------------------------------- the wall
LAMP_ROW, LAMP_COL = 3, 50          # the bulb
rng = random.Random(1987)


def light(row, col):
    """0 = deep shadow .. 4 = right under the lamp."""
    dx = (col - LAMP_COL) / 2.6
    dy = (row - LAMP_ROW) * 0.9
    d = (dx * dx + dy * dy) ** 0.5
    if d < 2.6:
        return 4
    if d < 4.6:
        return 3
    if d < 8.5:
        return 2
    if col >= 71 or col <= 2:
        return 0
    return 1


def wall():
    for row in range(1, 8):
        offset = 0 if row % 2 else 2
        brick_fg = None
        for col in range(1, COLS + 1):
            joint = (col + offset) % 5 == 0
            lv = light(row, col)
            if joint:
                # mortar joint: dark, with a faint haze inside the lamp light
                if lv == 4:
                    put(row, col, "░", Y, bg=K)
                else:
                    put(row, col, " ", W, bg=K)
                brick_fg = None
                continue
            if brick_fg is None:
                pick = rng.random()
                if lv == 4:
                    brick_fg = (Y, True) if pick < 0.6 else (Y, False)
                elif lv == 3:
                    brick_fg = (Y, False) if pick < 0.6 else (R, True)
                elif lv == 2:
                    brick_fg = (R, True) if pick < 0.35 else (R, False)
                elif lv == 1:
                    brick_fg = (R, False) if pick < 0.88 else (M, False)
                else:
                    brick_fg = (K, True) if pick < 0.7 else (R, False)
            fg, bold = brick_fg
            put(row, col, "▄", fg, bold, bg=K)


def ground():
    # wet cobbles; the lamp throws a pool of light under the table
    for col in range(1, COLS + 1):
        dx = abs(col - LAMP_COL)
        if dx <= 3:
            put(8, col, "▓", Y, False, bg=K)
        elif dx <= 6:
            put(8, col, "▒", Y, False, bg=K)
        elif dx <= 9:
            put(8, col, "░", Y, False, bg=K)
        elif 5 < col < 70:
            put(8, col, "▀" if col % 3 else "▓", K, True, bg=K)
        else:
            put(8, col, "░", K, True, bg=K)


# ------------------------------------------------------------ the objects
def fire_escape():
    # a lit window behind the iron work
    put(3, 2, "▄▄▄▄▄", Y, True, bg=K)
    put(4, 2, "▒▒▒▒▒", Y, True, bg=Y)
    put(3, 4, "▄", K, False, bg=K)
    put(4, 4, "█", K, False, bg=Y)
    iron = dict(fg=W, bold=False, bg=K)
    put(1, 1, "╥─╥─╥─╥─╥", **iron)
    put(2, 1, "▀▀▀▀▀▀▀▀▀", **iron)
    put(3, 8, "╫", **iron)
    put(4, 1, "╥─╥─╥─╥╫╥", W, False, bg=None)
    put(4, 7, "─", W, False, bg=K)
    put(5, 1, "▀▀▀▀▀▀▀▀▀", **iron)
    put(6, 3, "╫", **iron)
    put(7, 3, "╫", **iron)


def poster():
    # a wanted poster glued to the bricks, one corner torn off
    put(4, 27, " WANTED ", R, False, bg=W)
    put(5, 27, "  ▄█▄   ", K, False, bg=W)
    put(5, 30, "O", K, False, bg=W)
    put(6, 27, " $1000 ", K, False, bg=W)
    put(6, 34, "▀", W, False, bg=K)


def atm():
    col = 11
    put(2, col, "▄" * 13, W, True, bg=K)
    put(3, col, "█ ▒▒ ATM ▒▒ █", K, False, bg=W)
    put(3, col, "█", W, True, bg=K)
    put(3, col + 12, "█", W, True, bg=K)
    put(3, col + 2, "▒▒", R, False, bg=W)
    put(3, col + 9, "▒▒", R, False, bg=W)
    put(3, col + 5, "ATM", R, True, bg=W)
    put(4, col, "█", W, True, bg=K)
    put(4, col + 1, " ", K, bg=W)
    put(4, col + 2, "ENTER PIN", C, True, bg=B)
    put(4, col + 11, " ", K, bg=W)
    put(4, col + 12, "█", W, True, bg=K)
    put(5, col, "█", W, True, bg=K)
    put(5, col + 1, " ", K, bg=W)
    put(5, col + 2, "  * * *  ", C, True, bg=B)
    put(5, col + 8, "_", W, True, bg=B, blink=True)
    put(5, col + 11, " ", K, bg=W)
    put(5, col + 12, "█", W, True, bg=K)
    put(6, col, "█ ■■■       █", K, False, bg=W)
    put(6, col, "█", W, True, bg=K)
    put(6, col + 12, "█", W, True, bg=K)
    put(6, col + 7, "▄▄▄▄", K, False, bg=W)
    put(6, col + 11, "∙", G, True, bg=W)
    put(7, col, "▀" * 13, W, True, bg=K)
    put(7, col + 1, "▀" * 11, W, False, bg=K)


def sign():
    col = 26
    width = 21
    put(1, col, "▄" * width, M, True, bg=K)
    put(2, col, "█" + " " * (width - 2) + "█", M, True, bg=K)
    put(2, col + 2, "T H E   A L L E Y", Y, True, bg=K)
    put(3, col, "▀" * width, M, True, bg=K)
    # the E flickers like an old neon tube
    put(2, col + 16, "E", Y, True, bg=K, blink=True)


def lamp():
    put(1, LAMP_COL, "│", W, False, bg=K)
    put(2, LAMP_COL - 2, "▄▄█▄▄", K, True, bg=K)
    put(3, LAMP_COL - 1, "▀█▀", Y, True, bg=K)


def person(row, col, hat, shirt, face="O", left_arm="/", right_arm="\\"):
    """A 3 wide figure: hat on `row`, shoes on row+4."""
    put(row, col, "▄█▄", hat, hat == K, bg=K)
    put(row + 1, col, " " + face + " ", Y, False, bg=K)
    put(row + 2, col, left_arm, W, False, bg=K)
    put(row + 2, col + 1, "█", shirt, True, bg=K)
    put(row + 2, col + 2, right_arm, W, False, bg=K)
    put(row + 3, col, "▐▀▌", B, False, bg=K)
    if row + 4 <= ROWS:
        put(row + 4, col, "▀`▀", K, True, bg=K)


def dice_table():
    left, right = 41, 59
    # a third player leans over the table from behind
    put(3, 46, "▄█▄", Y, False, bg=K)
    put(4, 46, " O ", Y, True, bg=K)
    put(5, left, "▄" * (right - left + 1), G, False, bg=K)
    put(5, 45, "/", W, False, bg=K)
    put(5, 46, "▄█▄", M, False, bg=K)
    put(5, 49, "\\", W, False, bg=K)
    put(6, left, "█", Y, False, bg=K)
    put(6, left + 1, " " * (right - left - 1), G, False, bg=G)
    put(6, right, "█", Y, False, bg=K)
    put(6, 43, "$≡", Y, True, bg=G)
    put(6, 48, ":", K, False, bg=W)
    put(6, 50, "∙", R, False, bg=W)
    put(6, 55, "≡$", Y, True, bg=G)
    put(7, left, "▀" * (right - left + 1), Y, False, bg=K)
    put(7, left + 1, "█", Y, False, bg=K)
    put(7, right - 1, "█", Y, False, bg=K)
    put(8, left + 1, "▀", Y, False)
    put(8, right - 1, "▀", Y, False)
    # players on both sides
    person(4, 37, W, G, right_arm="─")
    person(4, 61, K, C, left_arm="─")


def trash():
    # a can with its lid on and a bag of garbage
    put(4, 66, "▄▄", W, False, bg=K)
    put(5, 64, "▄▄▄▄▄▄", W, True, bg=K)
    for row in (6, 7):
        put(row, 64, "▐││││▌", K, True, bg=W)
        put(row, 64, "▐", W, False, bg=K)
        put(row, 69, "▌", W, False, bg=K)
    put(8, 64, "▀▀▀▀▀▀", W, False, bg=K)
    put(6, 70, "▄", K, True, bg=K)
    put(7, 70, "██", K, True, bg=K)
    put(8, 70, "▀▀", K, True, bg=K)


def pusher():
    # a black doorway at the end of the alley
    for row in range(2, 8):
        put(row, 73, "      ", K, False, bg=K)
    put(1, 72, "▄▄▄▄▄▄▄▄", K, True, bg=K)
    for row in range(2, 8):
        put(row, 72, "▐", K, True, bg=K)
        put(row, 79, "▌", K, True, bg=K)
    # the man himself: hat low, collar up, a cigarette glowing
    put(3, 75, "▄█▄", K, True, bg=K)
    put(4, 76, "█", K, True, bg=K)
    put(4, 74, "∙", R, True, bg=K)
    put(4, 75, "─", W, False, bg=K)
    put(3, 74, "~", K, True, bg=K)
    put(2, 73, "°", K, True, bg=K)
    put(5, 74, "▄███▄", K, True, bg=K)
    put(6, 73, "■", W, True, bg=K)
    put(6, 74, "▀███", K, True, bg=K)
    put(7, 75, "▐▀▌", K, True, bg=K)
    put(8, 75, "▀`▀", K, True, bg=K)


def draw():
    wall()
    ground()
    fire_escape()
    atm()
    sign()
    poster()
    lamp()
    dice_table()
    trash()
    pusher()


# ------------------------------------------------------------ output
def sgr(attr, prev):
    """Shortest explicit colour sequence going from prev to attr."""
    fg, bold, bg, blink = attr
    if prev is not None:
        pfg, pbold, pbg, pblink = prev
        if (pbold and not bold) or (pblink and not blink):
            prev = None
    if prev is None:
        parts = ["0"]
        if bold:
            parts.append("1")
        if blink:
            parts.append("5")
        parts += [str(30 + fg), str(40 + bg)]
    else:
        parts = []
        if bold and not pbold:
            parts.append("1")
        if blink and not pblink:
            parts.append("5")
        if fg != pfg:
            parts.append(str(30 + fg))
        if bg != pbg:
            parts.append(str(40 + bg))
        if not parts:
            return ""
    return ESC + "[" + ";".join(parts) + "m"


def ans_lines():
    lines = []
    for r in range(ROWS):
        c = 0
        while c < COLS:
            line = "%s[%d;%dH" % (ESC, r + 1, c + 1)
            prev = None
            while c < COLS:
                cell = grid[r][c]
                piece = sgr(cell.attr(), prev) + cell.ch
                if len((line + piece).encode("cp437")) > MAX_LINE:
                    break
                line += piece
                prev = cell.attr()
                c += 1
            lines.append(line)
    lines.append(ESC + "[0m" + ESC + "[%d;1H" % (ROWS + 1))
    return lines


def write_ans():
    lines = ans_lines()
    data = b"".join(line.encode("cp437") + b"\r\n" for line in lines)
    for line in lines:
        raw = line.encode("cp437")
        assert len(raw) <= MAX_LINE, "line too long"
        assert all(b >= 0x20 or b == 0x1B for b in raw), "control byte"
    assert len(lines) <= MAX_LINES, "too many lines"
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ALLEY.Ans")
    with open(path, "wb") as out:
        out.write(data)
    return path, data, lines


def preview():
    out = []
    for r in range(ROWS):
        prev = None
        for cell in grid[r]:
            a = cell.attr()
            if a != prev:
                fg, bold, bg, blink = a
                code = ["0", str((90 if bold else 30) + fg), str(40 + bg)]
                if blink:
                    code.append("5")
                out.append(ESC + "[" + ";".join(code) + "m")
                prev = a
            out.append(cell.ch)
        out.append(ESC + "[0m\n")
    sys.stdout.write("".join(out))


NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]


def check(data, lines):
    print("lines: %d (max %d)" % (len(lines), MAX_LINES))
    print("longest line: %d bytes (max %d)" % (max(len(l.encode("cp437")) for l in lines), MAX_LINE))
    print("file size: %d bytes" % len(data))
    try:
        import pyte
    except ImportError:
        print("pyte not available, skipped replay")
        return
    screen = pyte.Screen(80, 25)
    stream = pyte.Stream(screen)
    stream.feed(b"".join(l.encode("cp437") for l in lines).decode("cp437"))
    ok = True
    for r in range(25):
        text = "".join(screen.buffer[r][c].data for c in range(80))
        if r < ROWS:
            want = "".join(cell.ch for cell in grid[r]) + " "
            if text != want:
                ok = False
                print("row %d differs" % (r + 1))
            for c, cell in enumerate(grid[r]):
                got = screen.buffer[r][c]
                if (got.fg, got.bg, got.bold) != (
                        NAMES[cell.fg], NAMES[cell.bg], cell.bold):
                    ok = False
                    print("colour differs at row %d col %d" % (r + 1, c + 1))
        elif text.strip():
            ok = False
            print("row %d is not empty" % (r + 1))
        if r < ROWS:
            print("%d|%s|" % (r + 1, text))
    print("cursor: row %d col %d" % (screen.cursor.y + 1, screen.cursor.x + 1))
    if screen.cursor.y != ROWS:
        ok = False
    print("replay", "OK" if ok else "FAILED")
    if not ok:
        sys.exit(1)


def main():
    draw()
    if "--preview" in sys.argv[1:]:
        preview()
        return
    path, data, lines = write_ans()
    if "--check" in sys.argv[1:]:
        check(data, lines)


if __name__ == "__main__":
    main()
