/*
 * Turns a 24-bit RGB image into the bytes of a PNG file and can write them to disk. EncodePNG lays
 * down the signature, then the header, the zlib-compressed rows and the empty end chunk, in the
 * order PNG requires; WritePNG passes the result to WriteAllBytes.
 */
#include "engine/png.h"

#include "engine/files.h"

#include <zlib.h>

#include <cstdio>

namespace engine {

namespace {
// Most significant byte first, as PNG wants: 640 becomes 00 00 02 80.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the checksum runs over type and data, hence `start`
// after the length.
void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<uint32_t>(crc));
}
}  // namespace

std::vector<uint8_t> EncodePNG(const ImageRGB& img) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(img.width));
  Put32(ihdr, static_cast<uint32_t>(img.height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  Chunk(out, "IHDR", ihdr);
  // Each row starts with its filter byte; "up" filtering compresses screens well.
  size_t row = static_cast<size_t>(img.width) * 3;
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * img.height);
  for (int y = 0; y < img.height; ++y) {
    const uint8_t* cur = img.pixels.data() + y * row;
    raw.push_back(y == 0 ? 0 : 2);
    if (y == 0) {
      raw.insert(raw.end(), cur, cur + row);
    } else {
      const uint8_t* prev = cur - row;
      // The difference wraps at 256, which a decoder undoes: 5 below a 250 is stored as 11.
      for (size_t i = 0; i < row; ++i) raw.push_back(static_cast<uint8_t>(cur[i] - prev[i]));
    }
  }
  // compressBound gives the worst case; compress2 sets size to what it used, and z is cut to that.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> z(size);
  compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
  z.resize(size);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

bool WritePNG(const ImageRGB& image, const std::string& path, std::string* error) {
  std::string why;
  if (WriteAllBytes(path, EncodePNG(image), why)) return true;
  if (error) *error = why;
  return false;
}

}  // namespace engine
