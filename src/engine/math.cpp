/*
 * Formats vectors for the log and narrows float colours to bytes.
 */
#include "engine/math.h"

#include <cstdio>

namespace engine {

std::string ToString(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return buf;
}

static uint8_t Channel(float c) {
  // Written as a negation so that NaN also gives 0.
  if (!(c > 0)) return 0;
  if (c >= 1) return 255;
  // Truncates: 0.5 gives 127.5, stored as 127.
  return static_cast<uint8_t>(c * 255.0f);
}

Color32 Color::ToBytes() const { return {Channel(r), Channel(g), Channel(b), Channel(a)}; }

}  // namespace engine
