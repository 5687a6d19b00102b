// What the game services' screens share of their look, the local stand-in's and the
// server's alike: where they lie, their pictures and their colours.
#pragma once

#include "engine/math.h"

namespace platform::services_look {

constexpr float kScreenZ = -90;  // over the ads
constexpr float kToastZ = -95;
constexpr double kToastSeconds = 2.5;

constexpr const char* kBackdrop = "texture/services_backdrop";
constexpr const char* kClose = "texture/ad_close";
constexpr const char* kRow = "texture/services_row";
constexpr const char* kToast = "texture/services_toast";

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kCream{1.0f, 0.93f, 0.82f, 1};
const engine::Color kOrange{1.0f, 100 / 255.0f, 0, 1};
const engine::Color kGrey{0.62f, 0.66f, 0.74f, 1};

}  // namespace platform::services_look
