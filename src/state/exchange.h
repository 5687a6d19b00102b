#pragma once
// The one record of game state that lives for the whole run. Every behaviour of every
// scene reads and writes these fields directly, on the main thread.
#include <array>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/math.h"
#include "state/grid.h"
#include "state/start_value.h"

struct Exchange {
  using Texts = std::vector<std::string>;

  // The items of the three shops, numbered from 1, and the one of each in use in a new
  // installation.
  static constexpr int kBallCount = 82, kPlayfieldCount = 11, kBorderCount = 4;
  static constexpr int kFirstBall = 55, kFirstPlayfield = 1, kFirstBorder = 1;

  // The item state grids of a new installation: owned flag and price per item.
  static Grid DefaultBallsState();
  static Grid DefaultBordersState();
  static Grid DefaultPlayfieldsState();

  static int loading;
  static Grid balls_state;
  static Grid borders_state;
  static Grid playfields_state;
  static Grid upgrades_state;
  static long long max_score;
  static engine::Vec3 ball_coordinate;
  static int life;
  static int current_score;
  static std::string button_clicked;
  static int counter;
  static int GameMode;
  static int current_ball;
  static int current_playfield;
  static int current_border;
  static int pt;
  static long long total_points;
  static bool stopBonusAnimation;
  static bool combox2;
  static bool combox3;
  static bool ghost;
  static bool wall;
  static std::array<int, 6> wall_state;
  static std::array<int, 6> xg_state;
  static std::array<int, 6> freq_life;
  static int share;
  // The game-services account's identifiers of the 21 achievements, by index: settings of
  // the build (SLINGHOOPS_ACHIEVEMENT_IDS). Never changed at run time.
  static std::array<std::string, 21> DefaultAchievementIds();
  static inline std::array<std::string, 21> achievements_id = DefaultAchievementIds();
  static Texts language_it;  // the 49 Italian texts (texts.cpp)
  static Texts language_en;  // the 49 English texts (texts.cpp)
  // The active text table: one of the two tables above, never a copy.
  static const Texts* language;
  static inline engine::DateTime last_elife;
  static inline engine::DateTime last_epts;
  static bool stopAdsAnimation;
  static bool adsAnimation;
  static int ads_sec;
  static bool adsLoading;
  static bool AreAdsAvailable;
  static bool audio;

  // Puts every shared field (these and the class-level fields of the other classes, all
  // initialised through StartValue) back to its value at the start of a run; the two
  // cooldown ends become `now` minus one day. The application calls it once at start-up.
  static void ResetToDefaults(engine::DateTime now);

  // The upgrade level of a bonus: the number of leading bought steps in its row (0 to 5).
  static int UpgradeLevel(int bonus);
};

inline int Exchange::loading = StartValue(Exchange::loading, 0);
inline Grid Exchange::balls_state = StartValue(Exchange::balls_state, DefaultBallsState());
inline Grid Exchange::borders_state = StartValue(Exchange::borders_state, DefaultBordersState());
inline Grid Exchange::playfields_state = StartValue(Exchange::playfields_state, DefaultPlayfieldsState());
inline Grid Exchange::upgrades_state = StartValue(Exchange::upgrades_state, Grid(5, 5));
inline long long Exchange::max_score = StartValue(Exchange::max_score, 0);
inline engine::Vec3 Exchange::ball_coordinate = StartValue(Exchange::ball_coordinate, {-100, -100, -100});
inline int Exchange::life = StartValue(Exchange::life, 0);
inline int Exchange::current_score = StartValue(Exchange::current_score, 0);
inline std::string Exchange::button_clicked = StartValue(Exchange::button_clicked, "");
inline int Exchange::counter = StartValue(Exchange::counter, 0);
inline int Exchange::GameMode = StartValue(Exchange::GameMode, 0);
inline int Exchange::current_ball = StartValue(Exchange::current_ball, kFirstBall);
inline int Exchange::current_playfield = StartValue(Exchange::current_playfield, kFirstPlayfield);
inline int Exchange::current_border = StartValue(Exchange::current_border, kFirstBorder);
inline int Exchange::pt = StartValue(Exchange::pt, 0);
inline long long Exchange::total_points = StartValue(Exchange::total_points, 0);
inline bool Exchange::stopBonusAnimation = StartValue(Exchange::stopBonusAnimation, false);
inline bool Exchange::combox2 = StartValue(Exchange::combox2, false);
inline bool Exchange::combox3 = StartValue(Exchange::combox3, false);
inline bool Exchange::ghost = StartValue(Exchange::ghost, false);
inline bool Exchange::wall = StartValue(Exchange::wall, false);
inline std::array<int, 6> Exchange::wall_state = StartValue(Exchange::wall_state, {13, 11, 9, 7, 5, 3});
inline std::array<int, 6> Exchange::xg_state = StartValue(Exchange::xg_state, {15, 25, 45, 70, 90, 125});
inline std::array<int, 6> Exchange::freq_life = StartValue(Exchange::freq_life, {5, 10, 25, 50, 75, 100});
inline int Exchange::share = StartValue(Exchange::share, 0);
inline const Exchange::Texts* Exchange::language = StartValue(Exchange::language, &language_en);
inline bool Exchange::stopAdsAnimation = StartValue(Exchange::stopAdsAnimation, false);
inline bool Exchange::adsAnimation = StartValue(Exchange::adsAnimation, false);
inline int Exchange::ads_sec = StartValue(Exchange::ads_sec, 45);
inline bool Exchange::adsLoading = StartValue(Exchange::adsLoading, false);
inline bool Exchange::AreAdsAvailable = StartValue(Exchange::AreAdsAvailable, true);
inline bool Exchange::audio = StartValue(Exchange::audio, true);
