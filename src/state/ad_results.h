#pragma once
// The rewarded videos' results: one field per screen that offers a video, written by the
// ad service when the video ends and read by the screen that asked for it. Each screen's
// controller takes its field from here (`class Main : ..., public ad_results::Main`), so
// `Main::ads_result` names the same field above and `ad_results::Main::ads_result` below.
//
// Every video is asked for with the asking screen's scene code; kScreens maps that code
// to the screen's field and to the value a finished video writes there.
#include <array>

#include "state/start_value.h"

namespace ad_results {

struct Main {
  static int ads_result;  // 1: 15 pt are due to the main menu
};
struct Balls_Shop {
  static int ads_result;  // 1: 15 pt are due to this screen
};
struct Borders_Shop {
  static int ads_result;  // 1: 15 pt are due to this screen
};
struct Playfield {
  static int ads_result;  // 1: 15 pt are due to this screen
};
struct Upgrades {
  static int ads_result;  // 1: 15 pt are due to this screen
};
// The two twins of the game scene (game/life_twin.h).
struct GroundScript {
  static int ads_result;  // 0 nothing, 2 an extra life is due, 3 a video is pending
};
struct WallScript {
  static int ads_result;  // 0 nothing, 2 an extra life is due, 3 a video is pending
};

inline int Main::ads_result = StartValue(Main::ads_result, 0);
inline int Balls_Shop::ads_result = StartValue(Balls_Shop::ads_result, 0);
inline int Borders_Shop::ads_result = StartValue(Borders_Shop::ads_result, 0);
inline int Playfield::ads_result = StartValue(Playfield::ads_result, 0);
inline int Upgrades::ads_result = StartValue(Upgrades::ads_result, 0);
inline int GroundScript::ads_result = StartValue(GroundScript::ads_result, 0);
inline int WallScript::ads_result = StartValue(WallScript::ads_result, 0);

// A screen that offers a rewarded video, by its scene code.
struct Screen {
  int scene_code;
  int* ads_result;  // its field
  int reward;       // what a finished video writes: 1 (15 pt) or 2 (a life)
};

inline constexpr std::array<Screen, 7> kScreens{{
    {0, &Main::ads_result, 1},
    {1, &Balls_Shop::ads_result, 1},
    {2, &Borders_Shop::ads_result, 1},
    {3, &GroundScript::ads_result, 2},
    {4, &Playfield::ads_result, 1},
    {5, &Upgrades::ads_result, 1},
    {6, &WallScript::ads_result, 2},
}};

// The screen of a scene code; nullptr for a code no screen has.
constexpr const Screen* ScreenOf(int scene_code) {
  for (const Screen& s : kScreens)
    if (s.scene_code == scene_code) return &s;
  return nullptr;
}

}  // namespace ad_results
