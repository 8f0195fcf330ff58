"""gif: writes and reads the one kind of GIF file the magazine's picture
viewer takes.

write_gif() builds a whole file: the header "GIF87a", the logical screen
descriptor with a global colour table, directly the image descriptor (no
extension block anywhere, so the version is 87a), an optional local colour
table, the LZW image data in sub-blocks of at most 255 bytes, and the
trailer ';'.  Rows are stored top to bottom, or in the four interlace passes
(rows 0, 8, 16 ...; 4, 12 ...; 2, 6 ...; 1, 3 ...) when interlaced.

lzw_encode() is a plain greedy LZW coder: a clear code first, codes packed
least significant bit first, the code width growing from min+1 bits as the
decoder's table grows, a clear code whenever the table has filled its 4096
entries, the end-of-information code last.  The same input always gives the
same bytes.

read_gif() is the check: it follows the magazine's decoder step by step
(the reader's GifPicture, statuses included) and returns the picture's rows in screen order, so a generator can compare them
with what it drew.
"""

INTERLACE_PASSES = ((0, 8), (4, 8), (2, 4), (1, 2))  # (first row, step)


def storage_order(height, interlaced):
    """The screen rows in the order the file stores them."""
    if not interlaced:
        return list(range(height))
    return [y for first, step in INTERLACE_PASSES for y in range(first, height, step)]


class BitWriter:
    """Codes of varying width into bytes, least significant bit first."""

    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.nbits = 0

    def put(self, code, width):
        self.acc |= code << self.nbits
        self.nbits += width
        while self.nbits >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.nbits -= 8

    def flush(self):
        if self.nbits:
            self.out.append(self.acc & 0xFF)
        self.acc = 0
        self.nbits = 0
        return bytes(self.out)


def lzw_encode(pixels, min_code_size):
    """The LZW code stream of a sequence of colour indexes (bytes-like)."""
    clear = 1 << min_code_size
    end = clear + 1
    bw = BitWriter()
    width = min_code_size + 1
    nxt = end + 1
    table = {}
    bw.put(clear, width)
    if not pixels:
        bw.put(end, width)
        return bw.flush()
    w = pixels[0]
    fresh = True  # w will be the first code after a clear: the decoder adds no entry for it
    for i in range(1, len(pixels)):
        c = pixels[i]
        key = (w << 8) | c
        v = table.get(key)
        if v is not None:
            w = v
            continue
        bw.put(w, width)
        fresh = False
        table[key] = nxt
        nxt += 1
        # The decoder, one entry behind, reads the next code at the width
        # that holds every code up to nxt - 1.
        if nxt > (1 << width) and width < 12:
            width += 1
        # A full table: start afresh.  The decoder, one entry behind, has
        # filled only up to 4094 and never tries to grow past 12 bits.
        if nxt == 4096:
            bw.put(clear, width)
            table = {}
            nxt = end + 1
            width = min_code_size + 1
            fresh = True
        w = c
    bw.put(w, width)
    # The decoder adds an entry for this last code too (unless it is the
    # first after a clear) and may widen before it reads the end code.
    if not fresh and nxt + 1 > (1 << width) and width < 12:
        width += 1
    bw.put(end, width)
    return bw.flush()


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def _table_code(n):
    """Size code k of a colour table of n entries (n = 2 ** (k + 1))."""
    k = 0
    while (2 << k) < n:
        k += 1
    if (2 << k) != n:
        raise ValueError("a colour table holds a power of two entries from 2 to 256, not %d" % n)
    return k


def _table_bytes(colours):
    out = bytearray()
    for r, g, b in colours:
        out += bytes((r, g, b))
    return bytes(out)


def write_gif(width, height, pixels, global_colours, local_colours=None, interlaced=False):
    """The bytes of a GIF file. pixels: width * height colour indexes, row by
    row top to bottom; colours: lists of (r, g, b), 8 bits each."""
    if len(pixels) != width * height:
        raise ValueError("pixel count")
    shown = local_colours if local_colours is not None else global_colours
    if max(pixels) >= len(shown):
        raise ValueError("a pixel beyond the colour table")
    out = bytearray(b"GIF87a")
    gk = _table_code(len(global_colours))
    out += width.to_bytes(2, "little") + height.to_bytes(2, "little")
    out += bytes((0x80 | (7 << 4) | gk, 0, 0))
    out += _table_bytes(global_colours)
    flags = 0x40 if interlaced else 0
    if local_colours is not None:
        flags |= 0x80 | _table_code(len(local_colours))
    out += b"," + (0).to_bytes(2, "little") * 2
    out += width.to_bytes(2, "little") + height.to_bytes(2, "little") + bytes((flags,))
    if local_colours is not None:
        out += _table_bytes(local_colours)
    ordered = bytearray()
    for y in storage_order(height, interlaced):
        ordered += pixels[y * width:(y + 1) * width]
    min_code_size = max(2, _table_code(len(shown)) + 1)
    out.append(min_code_size)
    out += sub_blocks(lzw_encode(ordered, min_code_size))
    out += b";"
    return bytes(out)


class GifError(Exception):
    pass


class _Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise GifError("file ends at byte %d, %d more wanted" % (len(self.data), n))
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk


def read_gif(data):
    """Decode as the magazine's GifPicture does. Returns a dict with the
    header fields, 'colours' (the table the palette is loaded from),
    'rows' (screen order), 'status' (the last status recorded, 0 when
    clean) and 'end' (the offset just past the image data's terminator)."""
    rd = _Reader(data)
    info = {"status": 0}

    def status(code):
        info["status"] = code

    head = rd.take(6)
    if head[:3] != b"GIF":
        raise GifError("no GIF signature")
    info["version"] = head[3:].decode("latin-1")
    sw, sh, sflags, _bg, _aspect = (int.from_bytes(rd.take(2), "little"), int.from_bytes(rd.take(2), "little"),
                                    *rd.take(3))
    info["screen"] = (sw, sh)
    if not sflags & 0x80:
        raise GifError("no global colour table (the reader flags this)")
    count = 2 << (sflags & 7)
    raw = rd.take(3 * count)
    info["global"] = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    desc = rd.take(10)
    if desc[0] != 0x2C:
        raise GifError("byte %d is not the image descriptor ','" % (rd.pos - 10))
    width = int.from_bytes(desc[5:7], "little")
    height = int.from_bytes(desc[7:9], "little")
    iflags = desc[9]
    info["size"] = (width, height)
    info["local"] = None
    colours = info["global"]
    if iflags & 0x80:
        count = 2 << (iflags & 7)
        raw = rd.take(3 * count)
        info["local"] = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
        colours = info["local"]
    info["colours"] = colours
    interlaced = bool(iflags & 0x40)
    info["interlaced"] = interlaced
    if width == 0 or width > 801:
        raise GifError("image width %d outside the reader's row buffer" % width)

    min_code = rd.take(1)[0]
    if min_code < 2 or min_code > 9:
        status(7)
    clear = 1 << min_code
    end = clear + 1
    highest_root = clear - 1

    # Sub-blocks and codes, least significant bit first.
    block = bytearray()
    state = {"bi": 0, "bits": 0, "byte": 0}

    def next_byte():
        if state["bi"] >= len(block):
            n = rd.take(1)[0]
            if n == 0:
                status(5)
                raise GifError("image data ends before the end code")
            block[:] = rd.take(n)
            state["bi"] = 0
        b = block[state["bi"]]
        state["bi"] += 1
        return b

    def read_code(size):
        if state["bits"] == 0:
            state["byte"] = next_byte()
            state["bits"] = 8
        code = state["byte"] >> (8 - state["bits"])
        while size > state["bits"]:
            state["byte"] = next_byte()
            code |= state["byte"] << state["bits"]
            state["bits"] += 8
        state["bits"] -= size
        return code & ((1 << size) - 1)

    prefix = [0] * 4096
    suffix = [0] * 4096
    code_size = min_code + 1
    free = end + 1
    limit = 1 << code_size
    rows_in_order = storage_order(height, interlaced)
    screen = [None] * height
    row = bytearray()
    row_no = 0
    prev = 0

    def string_of(k):
        out = bytearray()
        while k > highest_root:
            out.append(suffix[k])
            k = prefix[k]
        out.append(k)
        out.reverse()
        return out

    def grow():
        nonlocal code_size, limit
        if free >= limit:
            if code_size < 12:
                limit *= 2
                code_size += 1
            else:
                status(9)

    k = read_code(code_size)
    while True:
        if k == end:
            break
        if k == clear:
            code_size = min_code + 1
            free = end + 1
            limit = 1 << code_size
            while k == clear:
                k = read_code(code_size)
            if k == end:
                status(8)
                break
            if k >= free:
                k = 0
            prev = k
            out = bytes((k & 0xFF,))
        elif k < free:
            out = string_of(k)
            if free <= limit and free < 4096:
                suffix[free] = out[0]
                prefix[free] = prev
                free += 1
                prev = k
            grow()
        else:
            if k != free:
                status(8)
            f = prev
            while f > highest_root:
                f = prefix[f]
            if free <= limit and free < 4096:
                suffix[free] = f
                prefix[free] = prev
                free += 1
            grow()
            out = string_of(k)
            prev = k
        for b in out:
            row.append(b)
            if len(row) == width:
                if row_no < height:
                    screen[rows_in_order[row_no]] = bytes(row)
                row_no += 1
                row = bytearray()
        k = read_code(code_size)
    # The reader stops at the end code; a well-formed file then closes the
    # current sub-block with a 0 block and ends with the trailer.
    rest = len(block) - state["bi"]
    terminator = rd.take(1)[0]
    info["tail_ok"] = rest == 0 and terminator == 0 and data[rd.pos:] == b";"
    info["end"] = rd.pos
    info["rows_decoded"] = row_no
    info["leftover_pixels"] = len(row)
    info["rows"] = screen
    return info


def _selftest():
    """Round trips of small pictures through the writer and the reader."""
    import random
    rnd = random.Random(1)
    cases = 0
    for ncol in (2, 4, 16, 256):
        colours = [(i, 255 - i, i // 2) for i in range(ncol)]
        for w, h in ((1, 1), (3, 3), (1, 20), (7, 13), (64, 9), (300, 40)):
            for flat in (True, False):
                pix = bytes((x // 5 + y) % ncol if flat else rnd.randrange(ncol) for y in range(h) for x in range(w))
                for interlaced in (False, True):
                    for local in (False, True):
                        data = write_gif(w, h, pix, [(0, 0, 0), (255, 255, 255)] if local else colours,
                                         local_colours=colours if local else None, interlaced=interlaced)
                        info = read_gif(data)
                        assert info["status"] == 0 and info["tail_ok"], (w, h, ncol)
                        assert b"".join(info["rows"]) == pix, (w, h, ncol, interlaced)
                        cases += 1
    assert storage_order(20, True)[:6] == [0, 8, 16, 4, 12, 2]
    assert storage_order(3, True) == [0, 2, 1]
    print("gif.py: %d round trips, all clean" % cases)


if __name__ == "__main__":
    _selftest()
