"""What the window promises to show and how a picture of it is checked: the page's shape
(ZANT_ASPECT), its letterboxed rectangle and the first window size, pictures read from
xwd dumps, and the comparison of every pixel with the page under its centre."""

import struct

from support.png import read_png

PAGE_WIDTH = 640
PAGE_HEIGHT = 200
# The page's shape as width : height, by ZANT_ASPECT.
SHAPES = {"4:3": (4, 3), "square": (16, 5)}


def page_rect(window_w, window_h, shape):
    """The letterboxed page: the largest rectangle of the shape, centred, sides rounded."""
    sw, sh = shape
    if window_w * sh <= window_h * sw:
        w, h = window_w, (2 * window_w * sh + sw) // (2 * sw)
    else:
        w, h = (2 * window_h * sw + sh) // (2 * sh), window_h
    w, h = max(w, 1), max(h, 1)
    return (window_w - w) // 2, (window_h - h) // 2, w, h


def whole_page_rect(window_w, window_h, shape):
    """ZANT_SCALE=whole: the 640-wide page times the largest whole number that fits,
    centred; a window too small for even one is fitted (page_rect)."""
    unit_w, unit_h = PAGE_WIDTH, PAGE_WIDTH * shape[1] // shape[0]
    k = min(window_w // unit_w, window_h // unit_h)
    if k < 1:
        return page_rect(window_w, window_h, shape)
    w, h = unit_w * k, unit_h * k
    return (window_w - w) // 2, (window_h - h) // 2, w, h


def least_window_size(desktop_w, desktop_h, shape):
    """The least size the window is held at: the page at scale 1, where every page pixel
    shows, or on a desktop too small for it the first window there."""
    first = first_window_size(desktop_w, desktop_h, shape)
    return min(PAGE_WIDTH, first[0]), min(PAGE_WIDTH * shape[1] // shape[0], first[1])


def first_window_size(desktop_w, desktop_h, shape):
    """The largest whole multiple of the 640-wide page that fits in 80 % of the desktop."""
    unit_w, unit_h = PAGE_WIDTH, PAGE_WIDTH * shape[1] // shape[0]
    room_w, room_h = desktop_w * 4 // 5, desktop_h * 4 // 5
    k = min(room_w // unit_w, room_h // unit_h)
    if k < 1:
        _, _, w, h = page_rect(room_w, room_h, shape)
        return w, h
    return unit_w * k, unit_h * k


def icon_reads_as_the_page(size, argb):
    """Why an icon (`size` rows of `size` ARGB pixels, from the top) does not read as the
    page, or None: the page is the opaque band in its middle, where the grid's lines are
    white lines across and down it (at least six of the eight columns, four of the six
    rows) and the cells between them black (a pixel of each of the 35 day cells at the
    least, half the page from 32 pixels on). A page scaled down as it is, its lines a grey
    share of each pixel, fails."""
    rows = [argb[y * size:(y + 1) * size] for y in range(size)]
    band = [y for y in range(size) if all(p >> 24 == 0xFF for p in rows[y])]
    clear = [y for y in range(size) if all(p >> 24 == 0 for p in rows[y])]
    if not band or len(band) + len(clear) != size:
        return "the icon is not an opaque band between transparent ones"

    def white(p):
        return p & 0xFFFFFF == 0xFFFFFF

    def dark(p):
        return (p & 0xFF) <= 0x40

    columns = sum(1 for x in range(size)
                  if sum(white(rows[y][x]) for y in band) * 10 >= 6 * len(band))
    lines = sum(1 for y in band if sum(white(p) for p in rows[y]) * 10 >= 6 * size)
    darks = sum(dark(p) for y in band for p in rows[y])
    if columns < 6 or lines < 4:
        return "%d white lines down and %d across, not the grid's" % (columns, lines)
    if darks < 35 or (size >= 32 and darks * 2 < len(band) * size):
        return "only %d of %d pixels are dark: no black cells" % (darks, len(band) * size)
    return None


class Image:
    """An RGB picture: width, height and a function from (x, y) to whether it is lit."""

    def __init__(self, width, height, rows, bytes_per_pixel, lit_at):
        self.width, self.height = width, height
        self.rows, self.bytes_per_pixel = rows, bytes_per_pixel
        self._lit_at = lit_at

    def lit(self, x, y):
        return self._lit_at(x, y)

    def dark_outside(self, rect):
        """The first lit pixel outside `rect` (the letterbox must be black), or None."""
        rx, ry, rw, rh = rect
        bpp = self.bytes_per_pixel
        for y in range(self.height):
            row = self.rows[y]
            spans = [(0, self.width)] if y < ry or y >= ry + rh else [
                (0, rx), (rx + rw, self.width)]
            for x0, x1 in spans:
                chunk = row[x0 * bpp:x1 * bpp]
                if chunk.strip(b"\x00"):
                    for x in range(x0, x1):
                        if self.lit(x, y):
                            return x, y
        return None

    def lit_bounds(self):
        """The smallest rectangle (x0, y0, x1, y1), ends exclusive, holding every lit pixel."""
        ys = [y for y in range(self.height) if self.rows[y].strip(b"\x00")]
        if not ys:
            return None
        xs = []
        for y in ys:
            lit = [x for x in range(self.width) if self.lit(x, y)]
            if lit:
                xs += [lit[0], lit[-1]]
        return min(xs), ys[0], max(xs) + 1, ys[-1] + 1


def read_xwd(data):
    """Decodes an xwd dump of a TrueColor window (ZPixmap, 24 or 32 bits a pixel)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format = fields[0], fields[1], fields[2]
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("unexpected xwd picture: format %d, %d bits a pixel"
                         % (pixmap_format, bits_per_pixel))
    start = header_size + 12 * ncolors
    rows = [data[start + y * bytes_per_line:start + (y + 1) * bytes_per_line]
            for y in range(height)]
    bpp = bits_per_pixel // 8
    endian = "little" if byte_order == 0 else "big"
    threshold = [(mask, mask // 2) for mask in (red_mask, green_mask, blue_mask)]

    def lit_at(x, y):
        value = int.from_bytes(rows[y][x * bpp:(x + 1) * bpp], endian)
        return all((value & mask) > half for mask, half in threshold)

    return Image(width, height, rows, bpp, lit_at)


def read_png_page(path):
    """The program's 640 x 200 snapshot PNG, as rows of 0 and 1."""
    width, height, page = read_png(path)
    if (width, height) != (PAGE_WIDTH, PAGE_HEIGHT):
        raise ValueError("snapshot is %dx%d, not the 640 x 200 page" % (width, height))
    return page


def page_pixel_under_centre(index, count, units):
    """The page pixel that pixel `index` of `count` shows, where a side of the page
    `units` pixels long is shown `count` pixels long: the one under its centre. The one
    rule of the window and of the terminal pictures, across and down."""
    return (2 * index + 1) * units // (2 * count)


def compare_page(image, rect, page):
    """Every pixel inside `rect` against the page pixel under its centre; names the first
    mismatch. Each page row is checked pixel by pixel on the first window row that shows
    it, and the other rows that show it must be copies of that one."""
    rx, ry, rw, rh = rect
    bpp = image.bytes_per_pixel
    xs = [page_pixel_under_centre(i, rw, PAGE_WIDTH) for i in range(rw)]
    first_showing = {}
    for t in range(rh):
        y, wy = page_pixel_under_centre(t, rh, PAGE_HEIGHT), ry + t
        if y in first_showing:
            first = first_showing[y]
            shown = image.rows[wy][rx * bpp:(rx + rw) * bpp]
            if shown != image.rows[first][rx * bpp:(rx + rw) * bpp]:
                i = next(i for i in range(rw) if image.lit(rx + i, wy) != image.lit(rx + i, first))
                return ("window (%d, %d) differs from window (%d, %d), though both show page "
                        "pixel (%d, %d)" % (rx + i, wy, rx + i, first, xs[i], y))
            continue
        first_showing[y] = wy
        expected = page[y]
        for i in range(rw):
            if image.lit(rx + i, wy) != (expected[xs[i]] == 1):
                return "page pixel (%d, %d) at window (%d, %d) should be %s" % (
                    xs[i], y, rx + i, wy, "white" if expected[xs[i]] else "black")
    return None


def page_lit_bounds(page):
    ys = [y for y in range(PAGE_HEIGHT) if any(page[y])]
    xs = [x for y in ys for x in range(PAGE_WIDTH) if page[y][x]]
    return min(xs), ys[0], max(xs) + 1, ys[-1] + 1


def shown_pixel_aspect(image, page):
    """How many times taller than wide the window shows a page pixel, measured from the
    lit extent of the picture against the lit extent of the page."""
    sx0, sy0, sx1, sy1 = image.lit_bounds()
    px0, py0, px1, py1 = page_lit_bounds(page)
    return ((sy1 - sy0) / (py1 - py0)) / ((sx1 - sx0) / (px1 - px0))
