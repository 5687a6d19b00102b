/*
 * Converts between screen pixels and world units by one scale about the screen's centre, so each
 * method undoes the other but for rounding; at the defaults 72 pixels make a unit.
 */
#include "engine/camera.h"

namespace engine {

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  float ppu = PixelsPerUnit();
  return {position.x + (s.x - pixel_width * 0.5f) / ppu, position.y + (s.y - pixel_height * 0.5f) / ppu,
          position.z + s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
  float ppu = PixelsPerUnit();
  return {(w.x - position.x) * ppu + pixel_width * 0.5f, (w.y - position.y) * ppu + pixel_height * 0.5f,
          w.z - position.z};
}

}  // namespace engine
