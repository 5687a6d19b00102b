#pragma once
// The orthographic camera: it looks down +z from its position and shows
// 2 x orthographicSize world units from the bottom of the screen to the top.
#include "engine/math.h"

namespace engine {

struct Camera {
  float orthographicSize = 5;
  Vec3 position{0, 0, -10};
  Color32 background{12, 18, 34, 255};
  // Screen size in pixels; the engine keeps it current.
  int pixel_width = 1280;
  int pixel_height = 720;

  float PixelsPerUnit() const { return pixel_height / (2.0f * orthographicSize); }
  float Aspect() const { return static_cast<float>(pixel_width) / pixel_height; }
  // Screen points have their origin at the bottom left, y up, in pixels; z is the
  // distance in front of the camera and comes back as world z.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
};

}  // namespace engine
