// What the server's screens (online_screens.cpp, online_backups.cpp) share beyond the
// services' look: their buttons, arrows and dates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/clock.h"
#include "platform/layer_view.h"
#include "platform/services_look.h"

namespace platform::online_look {

using namespace services_look;

constexpr const char* kButton = "texture/small_button";      // round: a key
constexpr const char* kWideButton = "texture/large_button";  // a pill with round ends
constexpr const char* kLeft = "texture/arrow_left";
constexpr const char* kRight = "texture/arrow_right";

const engine::Color kDimmed{0.55f, 0.6f, 0.7f, 1};

inline std::string Date(int64_t unix_ms, bool italian) {
  return engine::DateTime::FromUnixMs(unix_ms).Format(italian ? "dd/MM/yyyy HH:mm" : "yyyy-MM-dd HH:mm");
}

// A button: its frame, its label, and what a press does. A lit button (the period shown)
// stands out; the others are dimmed. A wide one is a pill, never longer than its art
// stretched by half, so that its round ends stay round: centred where it was asked for.
inline void Button(LayerView& v, const std::string& name, const std::string& text, PixelRect r, float u,
                   std::function<void()> press, bool lit = true, int layer = 2) {
  const bool wide = r.w > r.h * 1.6f;
  if (wide && r.w > r.h * 5.8f) {
    r.x += (r.w - r.h * 5.8f) * 0.5f;
    r.w = r.h * 5.8f;
  }
  v.Image(name + "_frame", wide ? kWideButton : kButton, r, layer, lit ? engine::Color{1, 1, 1, 1} : kDimmed);
  v.Label(name + "_text", text, r.x + r.w * 0.5f, r.y + r.h * 0.5f, std::min(r.h * 0.42f, 26 * u),
          engine::Anchor::MiddleCenter, lit ? kWhite : kCream, layer + 1);
  v.PressArea(name, r, std::move(press), layer + 2);
}

}  // namespace platform::online_look
