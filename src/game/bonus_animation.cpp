#include "game/bonus_animation.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "game/bonus_bar.h"
#include "game/scores_script.h"
#include "state/exchange.h"

namespace {

void ClearFlag(int code) {
  switch (code) {
    case 0: Exchange::combox2 = false; break;
    case 1: Exchange::combox3 = false; break;
    case 4: Exchange::ghost = false; break;
    default: break;
  }
}

// Takes `amount` off the alpha byte of an object's sprite, leaving the colour alone.
void Fade(engine::Object& o, int amount) {
  if (!o.sprite()) return;
  engine::Color32 c = o.sprite()->Color32Value();
  c.a = static_cast<uint8_t>(std::max(0, c.a - amount));
  o.sprite()->SetColor32(c);
}

int Alpha(engine::Object& o) { return o.sprite() ? o.sprite()->Color32Value().a : 0; }

// Moves the wall's scale to its target with an ease-out; ends exactly on the target.
class WallMotion : public engine::Behaviour {
 public:
  static constexpr double kDuration = 0.25;

  void MoveTo(float target) {
    if (routine_) StopRoutine(routine_);
    routine_ = StartRoutine(Move(target));
  }

 private:
  engine::Routine Move(float target) {
    float from = object().localScale().x;
    double t0 = engine().clock().SceneTime();
    while (true) {
      double f = std::min(1.0, (engine().clock().SceneTime() - t0) / kDuration);
      float eased = static_cast<float>(1 - (1 - f) * (1 - f));
      float s = from + (target - from) * eased;
      object().SetLocalScale({s, s, s});
      if (f >= 1) break;
      co_await engine::NextFrame{};
    }
    object().SetLocalScale({target, target, target});
    routine_ = 0;
  }
  engine::RoutineId routine_ = 0;
};

}  // namespace

void MoveWall(engine::Scene& scene, float scale) {
  engine::Object* wall = scene.Find("muro_bonus");
  if (!wall) return;
  auto* motion = wall->GetBehaviour<WallMotion>();
  if (!motion) motion = wall->AddBehaviour<WallMotion>();
  motion->MoveTo(scale);
}

template <class Kind>
void TimedBonus<Kind>::Update() {
  // `start` is shared by the kind: only the indicator that has not played yet takes it.
  if (Kind::start && !play) {
    Kind::start = false;
    StartRoutine(AlphaAnimation(Kind::seconds));
  }
}

template <class Kind>
engine::Routine TimedBonus<Kind>::AlphaAnimation(float seconds) {
  play = true;
  engine::Object& indicator = object();
  // The steps keep to a schedule from the start, `seconds` apart, so that rounding each
  // wait up to a whole frame does not add up: a 15-second bonus lasts 15 seconds at any
  // frame rate (waiting a full `seconds` after each step would make it about 17 at 60
  // frames a second). A step that comes while the timers stand still fades nothing, so
  // the bonus lasts its duration plus the time it stood still.
  double due = engine().clock().SceneTime();
  while (Alpha(indicator) > 0) {
    if (!Exchange::stopBonusAnimation) Fade(indicator, 1);
    due += seconds;
    co_await engine::WaitSeconds{std::max(0.0, due - engine().clock().SceneTime())};
  }
  if (indicator.sprite()) indicator.sprite()->SetColor32({255, 255, 255, 0});

  int slot = bonus_bar::SlotOf(indicator.name());
  engine::Debug("current nbon: " + std::to_string(slot));
  ClearFlag(Kind::kCode);
  if (Kind::kCode == 4) {
    // The ball in play leaves its ghost look in the same step.
    if (engine::Object* ball = scene().Find("ball" + std::to_string(Exchange::counter)))
      if (ball->sprite()) ball->sprite()->SetColor32({255, 255, 255, 255});
  }
  bonus_bar::CloseGap(scene(), slot);
  ScoresScript::bonus_list[Kind::kCode] = "";
  engine::Debug(Kind::kLogName);
  bonus_bar::LogBonusList();
  scene().Destroy(&indicator);  // ends this behaviour and this routine
}

template class TimedBonus<BonusAnimation0>;
template class TimedBonus<BonusAnimation1>;
template class TimedBonus<BonusAnimation2>;

void WallBonusAnimation::Update() {
  if (!wall_anim) return;
  wall_anim = false;
  engine::Debug("times: " + std::to_string(times));
  WallAnimation();
}

void WallBonusAnimation::WallAnimation() {
  times -= 1;
  if (first) {
    // As a rule the landing of the ball that won the wall.
    first = false;
    return;
  }
  if (times >= 1) {
    Fade(object(), space);
    return;
  }
  int slot = bonus_bar::SlotOf(object().name());
  MoveWall(scene(), 0);  // the wall goes down
  bonus_bar::CloseGap(scene(), slot);
  ScoresScript::bonus_list[3] = "";
  engine::Debug("wall");
  bonus_bar::LogBonusList();
  Exchange::wall = false;
  scene().Destroy(&object());
}

ENGINE_BEHAVIOUR(BonusAnimation0);
ENGINE_BEHAVIOUR(BonusAnimation1);
ENGINE_BEHAVIOUR(BonusAnimation2);
ENGINE_BEHAVIOUR(WallBonusAnimation);
