#pragma once
// The game scene's own flags, beside the throw's handoffs (state/play_handoffs.h): the
// game over's interstitial, the extra-life dialog and its askers, the first scoring
// sensor's entry, the outlines' stop, the bonus indicators' timers and count of shots.
// Each owner's behaviour takes its fields from here (`class GameScript : ...,
// public play::GameScript`), so `GameScript::ads_mode` names the same field above and
// `play::GameScript::ads_mode` below.
#include "engine/object.h"
#include "state/start_value.h"

namespace play {

struct GameScript {
  static bool loadAd;   // the game is over and an interstitial is to be requested
  static int ads_mode;  // who answers the extra-life dialog: 0 ground, 1 wall
};

// The twins of the game scene (game/life_twin.h).
struct LifeTwin {
  // The twin whose dialog is open (0: none); it alone answers the dialog's buttons.
  static engine::ObjectId dialog_owner;
};
struct GroundScript {
  static engine::ObjectId asker;  // the ground that asked for that video
};
struct WallScript {
  static engine::ObjectId asker;  // the wall that asked for that video
};

struct BallScript {
  static bool first_sensor;  // something entered "scores_collider2" in this run
};

struct BallBorderScript {
  static bool stopAnimation;  // every outline stops blinking and hides
};

// The timed bonuses' indicators (double points, triple points, the ghost ball).
struct BonusAnimation0 {
  static float seconds;  // wait between two fade steps
  static bool start;     // a new indicator of this kind is to start its fade
};
struct BonusAnimation1 {
  static float seconds;
  static bool start;
};
struct BonusAnimation2 {
  static float seconds;
  static bool start;
};
struct WallBonusAnimation {
  static int times;       // counted shots left, plus one
  static int space;       // alpha taken off per counted shot, out of 255
  static bool wall_anim;  // a shot has been counted and not yet handled
};

inline bool GameScript::loadAd = StartValue(GameScript::loadAd, false);
inline int GameScript::ads_mode = StartValue(GameScript::ads_mode, 0);
inline engine::ObjectId LifeTwin::dialog_owner = StartValue(LifeTwin::dialog_owner, 0);
inline engine::ObjectId GroundScript::asker = StartValue(GroundScript::asker, 0);
inline engine::ObjectId WallScript::asker = StartValue(WallScript::asker, 0);
inline bool BallScript::first_sensor = StartValue(BallScript::first_sensor, false);
inline bool BallBorderScript::stopAnimation = StartValue(BallBorderScript::stopAnimation, false);
inline float BonusAnimation0::seconds = StartValue(BonusAnimation0::seconds, 0);
inline bool BonusAnimation0::start = StartValue(BonusAnimation0::start, false);
inline float BonusAnimation1::seconds = StartValue(BonusAnimation1::seconds, 0);
inline bool BonusAnimation1::start = StartValue(BonusAnimation1::start, false);
inline float BonusAnimation2::seconds = StartValue(BonusAnimation2::seconds, 0);
inline bool BonusAnimation2::start = StartValue(BonusAnimation2::start, false);
inline int WallBonusAnimation::times = StartValue(WallBonusAnimation::times, 12);
inline int WallBonusAnimation::space = StartValue(WallBonusAnimation::space, 0);
inline bool WallBonusAnimation::wall_anim = StartValue(WallBonusAnimation::wall_anim, false);

}  // namespace play
