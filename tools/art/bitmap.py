"""Small bitmaps written as PNG with Python's standard library alone.

For smooth art that covers the whole screen (shades and gradients): a few dozen pixels,
scaled up by the renderer with linear filtering, look the same as a vector drawn at the
screen's size and cost a thousandth of its memory and time.
"""
import struct
import zlib


class Bitmap:
    def __init__(self, w, h, pixel):
        """pixel(x, y) gives (r, g, b, a), 0..255, for the pixel centred at (x + 0.5, y + 0.5)."""
        self.w, self.h, self.pixel = w, h, pixel
        self.ext = "png"

    def render(self):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)  # no filter
            for x in range(self.w):
                rows.extend(max(0, min(255, int(round(c)))) for c in self.pixel(x, y))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                + chunk(b"IEND", b""))
