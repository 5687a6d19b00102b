#pragma once
// PlayerData, the record of the save file, and its form in the file: one object of the
// class "PlayerData" in MS-NRBF.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "state/grid.h"
#include "state/nrbf.h"

struct PlayerData {
  int64_t max_score = 0;
  // The waiting ball of the game in progress. z is -100 for no game in progress, and 0
  // for a ball in play; 3 or 6 mark a game saved while its extra-life offer was pending
  // (the ground's or a wall's, LifeTwin), whose ball stands at 0 all the same.
  float x = -100;
  float y = -100;
  float z = -100;
  int32_t lifes = 0;
  int32_t current_score = 0;
  int32_t current_ball = 0;
  Grid balls_state;
  Grid borders_state;
  Grid playfields_state;
  Grid upgrades_state;
  int32_t current_playfield = 0;
  int32_t current_border = 0;
  int32_t pt = 0;
  int64_t total_point = 0;
  int32_t share = 0;
  int32_t audio = 1;  // 1 sound on, 2 sound off

  friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

// The 17 fields in their declared order, which is also their order in the file.
struct PlayerDataField {
  std::string_view name;
  std::variant<int64_t PlayerData::*, float PlayerData::*, int32_t PlayerData::*, Grid PlayerData::*> member;
};
extern const std::array<PlayerDataField, 17> kPlayerDataFields;

// The code library our files name for the class.
inline constexpr std::string_view kPlayerDataLibrary =
    "SlingHoops, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The whole file for `data`. A grid whose cells do not fill rows x columns is written
// with its dimensions and zeros for the missing cells, so the file is always well formed.
std::vector<uint8_t> EncodePlayerData(const PlayerData& data, std::string_view library = kPlayerDataLibrary);

// Reads a file written by any MS-NRBF writer for a class "PlayerData" with these 17
// fields; `out` is changed only on success.
bool DecodePlayerData(std::span<const uint8_t> bytes, PlayerData& out, nrbf::Error& error);
