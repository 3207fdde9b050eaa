"""The page zant must show: its texts as redirected output writes them, its cells as a
terminal shows them, its pixels as the snapshot and the pictures hold them, the report
of a run-time error, and the first difference between a page and the one expected."""

import datetime
import re

from support.program import FONT_FILE

HEADER = "Sept  SUN       MON        TUE        WED       THU        FRI        SAT 2009"
PROMPT = "PRESS ANY KEY TO CONTINUE"
REPORT_NONE = "Illegal function call in module ZANT     at address "

# The day cells: the text row of each week, the columns of a number and of "Today".
WEEK_ROWS = [3, 8, 13, 17, 22]
NUMBER_COLUMNS = [3, 14, 25, 36, 47, 58, 69]
TODAY_COLUMNS = [7, 18, 29, 40, 51, 62, 73]
# The frame and the grid: rows set from x 0 to 637, columns from y 8 to 199.
LINE_ROWS = [8, 47, 86, 125, 164, 199]
LINE_COLUMNS = [0, 90, 180, 270, 360, 450, 540, 637]

# The page on 22 September as the terminal shows it, trailing blanks cut.
PAGE_22 = """\
Sept  SUN       MON        TUE        WED       THU        FRI        SAT 2009
┌──────────┬──────────┬──────────┬───────────┬──────────┬──────────┬───────────┐
│          │          │  1       │  2        │ 3        │ 4        │ 5         │
│          │          │          │           │          │          │           │
│          │          │          │           │          │          │           │
├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤
│          │          │          │           │          │          │           │
│  6       │  7       │  8       │  9        │ 10       │ 11       │ 12        │
│          │Labor Day │          │           │          │          │           │
│          │          │          │           │          │          │           │
├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤
│          │          │          │           │          │          │           │
│  13      │  14      │  15      │  16       │ 17       │ 18       │ 19        │
│          │          │          │           │          │          │           │
│          │          │          │           │          │          │           │
├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤
│  20      │  21      │  22 Today│  23       │ 24       │ 25       │ 26        │
│          │          │  Autumn  │           │          │          │           │
│          │          │          │           │          │          │           │
│          │          │          │           │          │          │           │
├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤
│  27      │  28      │  29      │  30       │          │          │           │
│          │          │          │           │          │          │           │
│          │          │          │           │          │          │           │
PRESS ANY KEY TO CONTINUE────────┴───────────┴──────────┴──────────┴───────────┘""".split("\n")
# The frame's top line, the page's second row.
FRAME_TOP = PAGE_22[1]


def days():
    """Today's day of the month, and tomorrow's when a run may cross midnight: the days a
    run on the real clock may show."""
    now = datetime.datetime.now()
    later = now + datetime.timedelta(minutes=2)
    return sorted({now.day, later.day})


def day_cell(day):
    """The text row and the "Today" column of a day's cell. The walk's 35 cells count
    from -1 to 33, so the 31st has a cell too, past the 30th, empty but for "Today"."""
    cell = day + 1
    if not 0 <= cell < 35:
        return None
    return WEEK_ROWS[cell // 7], TODAY_COLUMNS[cell % 7]


def terminal_page(day):
    """The page as the terminal shows it when the day of the month is `day`."""
    rows = [list(row.ljust(80)) for row in PAGE_22]
    rows[17 - 1][29 - 1 : 29 - 1 + 5] = list("     ")
    place = day_cell(day)
    if place is not None:
        row, column = place
        rows[row - 1][column - 1 : column - 1 + 5] = list("Today")
    return ["".join(row).rstrip() for row in rows]


# The page's columns (from 0) that a terminal narrower than 80 columns leaves out on
# the 22nd: blank ones, one from each day column in turn, the Saturdays' first. Below
# the narrowest width (60) the narrowest page is cut at the right.
COLUMNS_LEFT_OUT_ON_THE_22ND = {
    79: {78},
    72: {78, 66, 55, 44, 68, 65, 54, 43},
    60: {78, 68, 66, 65, 64, 63, 62, 57, 55, 54, 53, 52, 51, 46, 44, 43, 42, 41, 35, 34},
}
NARROWEST_ON_THE_22ND = 60


def narrow_terminal_page(columns):
    """The page on the 22nd as a terminal of `columns` columns (fewer than 80) shows it."""
    left_out = COLUMNS_LEFT_OUT_ON_THE_22ND[max(columns, NARROWEST_ON_THE_22ND)]
    shown = [column for column in range(80) if column not in left_out][:columns]
    return ["".join(row.ljust(80)[column] for column in shown).rstrip()
            for row in terminal_page(22)]


def redirected_texts(day):
    """Every text the Calendar prints, in order, as redirected output writes them."""
    texts = [PROMPT, HEADER]
    for cell in range(35):
        counter = cell - 1
        if counter == day:
            texts.append("Today")
        if 1 <= counter <= 30:
            texts.append(" %d " % counter)
    texts += ["Labor Day", "", "Autumn"]
    return "".join(text + "\r\n" for text in texts).encode("ascii")


def report(message):
    """The run-time error report of a message, as a pattern over bytes."""
    return re.compile(b"\r\n" + re.escape(message.encode()) +
                      b" in module ZANT     at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")


# ---- the pixel page ----

def load_font():
    glyphs = {}
    with open(FONT_FILE, encoding="ascii") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.split()
            glyphs[int(fields[0], 16)] = [int(b, 16) for b in fields[1:9]]
    return glyphs


def draw_lines(page):
    """The frame and the grid, set on a page of rows of 0/1."""
    for y in LINE_ROWS:
        for x in range(0, 638):
            page[y][x] = 1
    for x in LINE_COLUMNS:
        for y in range(8, 200):
            page[y][x] = 1


def lines_page():
    """The page when the texts went to the redirected output: the frame and the grid."""
    page = [[0] * 640 for _ in range(200)]
    draw_lines(page)
    return page


def pixel_page(day):
    """The 640 x 200 page as rows of 0/1, drawn in the Calendar's order."""
    font = load_font()
    page = [[0] * 640 for _ in range(200)]

    def text(row, column, string):
        for i, ch in enumerate(string):
            glyph = font[ord(ch)]
            for line in range(8):
                for bit in range(8):
                    page[(row - 1) * 8 + line][(column - 1 + i) * 8 + bit] = (glyph[line] >> (7 - bit)) & 1

    text(25, 1, PROMPT)
    draw_lines(page)
    text(1, 1, HEADER)
    for cell in range(35):
        counter = cell - 1
        row = WEEK_ROWS[cell // 7]
        if counter == day:
            text(row, TODAY_COLUMNS[cell % 7], "Today")
        if 1 <= counter <= 30:
            text(row, NUMBER_COLUMNS[cell % 7], " %d " % counter)
    text(9, 13, "Labor Day")
    text(18, 26, "Autumn")
    return page


def first_difference(actual, expected):
    for y, (a, e) in enumerate(zip(actual, expected)):
        for x, (pa, pe) in enumerate(zip(a, e)):
            if pa != pe:
                return "pixel (x %d, y %d), text cell (row %d, column %d): %d, expected %d" % (
                    x, y, y // 8 + 1, x // 8 + 1, pa, pe)
    return None


def page_difference(actual, expected):
    for i, (a, e) in enumerate(zip(actual, expected)):
        if a != e:
            return "row %d reads\n  %r\nexpected\n  %r" % (i + 1, a, e)
    if len(actual) != len(expected):
        return "%d rows, expected %d" % (len(actual), len(expected))
    return None
