/*
 * Turns a ball's passage through the hoop's sensors into points, lives and bonuses. The sensors
 * share one class, and OnTriggerEnter tells them apart by object name: two record what entered,
 * another completes the basket through ScoreBasket. That updates the score in Exchange at once,
 * leaves the labels to routines and calls BonusDraw, whose result BonusAnimation_ shows and puts
 * into effect. LifeTwin reads and writes the same score_string, name_ and bonus counters, so a
 * change here also affects how lives are lost.
 */
#include "game/scores_script.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/named_objects.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "game/ball_script.h"
#include "game/ball_sounds.h"
#include "game/bonus_animation.h"
#include "game/bonus_bar.h"
#include "game/bonus_draw.h"
#include "state/exchange.h"
#include "state/play_handoffs.h"

namespace {

// The image of each bonus code, on the pop-up and on its indicator.
constexpr const char* kBonusSprites[5] = {"texture/bonusx2", "texture/bonusx3", "texture/life_id", "texture/muro",
                                          "texture/ghost"};

void ShowNumber(engine::Scene& scene, const char* label, int value) {
  engine::SetText(scene, label, std::to_string(value));
}

void PlayBonusSound(engine::Scene& scene) {
  if (engine::Object* bar = scene.Find("bonus_bar"))
    if (bar->audio()) bar->audio()->Play();
}

void SetPopupScale(engine::Scene& scene, float s) {
  // The last shrinking step can overshoot below zero by a hair: the pop-up never turns
  // inside out.
  s = std::max(s, 0.0f);
  if (engine::Object* popup = scene.Find("bonus_animation")) popup->SetLocalScale({s, s, s});
}

void SetPopupImage(engine::Scene& scene, const std::string& sprite) {
  if (engine::Object* popup = scene.Find("bonus_animation"))
    if (engine::Object* image = popup->FindChild("bonus_image")) {
      if (image->sprite()) image->sprite()->SetPath(sprite);
      else image->AddSprite(sprite);
    }
}

// A bonus works from the moment its pop-up shows; the extra life comes when it is gone.
void SwitchOn(int bonus) {
  switch (bonus) {
    case bonus_draw::kDoublePoints: Exchange::combox2 = true; break;
    case bonus_draw::kTriplePoints: Exchange::combox3 = true; break;
    case bonus_draw::kWall: Exchange::wall = true; break;
    case bonus_draw::kGhost: Exchange::ghost = true; break;
    default: break;
  }
}

// The bonus's indicator on the bonus bar. A bonus that is already shown keeps its slot and
// starts over; a new one takes the slot after the last indicator.
engine::Object* AddIndicator(engine::Scene& scene, int bonus, const std::string& sprite) {
  // An empty entry means the bonus has no indicator; otherwise it holds the indicator's name, from
  // which SlotOf recovers the slot. With two indicators shown, a new bonus gets slot 2, at twice
  // kSlotWidth.
  std::string& entry = ScoresScript::bonus_list[bonus];
  bool fresh = entry.empty();
  int slot;
  if (fresh) {
    slot = bonus_bar::Count(scene);
  } else {
    scene.Destroy(scene.Find(entry));
    slot = bonus_bar::SlotOf(entry);
  }
  std::string name = fresh ? bonus_bar::IndicatorName(slot) : entry;
  engine::Object* indicator = scene.CreateEmpty(name, scene.Find("bonus_bar"));
  indicator->SetLocalPosition({slot * bonus_bar::kSlotWidth, 0, 0});
  const float s = bonus_bar::kIndicatorScale;
  indicator->SetLocalScale({s, s, s});
  indicator->AddSprite(sprite);
  if (fresh) entry = name;
  return indicator;
}

// The indicator's timer, as long as the bonus's upgrade level gives; the wall rises.
void StartTimer(engine::Scene& scene, engine::Object* indicator, int bonus) {
  // Each timed bonus has its own class with class-level fields, so double and triple points
  // running together do not overwrite each other's time, while a repeated bonus resets its own.
  int level = Exchange::UpgradeLevel(bonus);
  switch (bonus) {
    case bonus_draw::kDoublePoints:
      indicator->AddBehaviour<BonusAnimation0>();
      BonusAnimation0::seconds = Exchange::xg_state[level] / 255.0f;
      BonusAnimation0::start = true;
      break;
    case bonus_draw::kTriplePoints:
      indicator->AddBehaviour<BonusAnimation1>();
      BonusAnimation1::seconds = Exchange::xg_state[level] / 255.0f;
      BonusAnimation1::start = true;
      break;
    case bonus_draw::kGhost:
      indicator->AddBehaviour<BonusAnimation2>();
      BonusAnimation2::seconds = Exchange::xg_state[level] / 255.0f;
      BonusAnimation2::start = true;
      break;
    case bonus_draw::kWall:
      indicator->AddBehaviour<WallBonusAnimation>();
      WallBonusAnimation::times = Exchange::wall_state[level];
      // The division must come before the increment: a table value of 4 gives a space of 63, cut
      // from 63.75, and leaves times at 5.
      WallBonusAnimation::space = static_cast<int>(255.0f / static_cast<float>(WallBonusAnimation::times));
      WallBonusAnimation::times += 1;
      MoveWall(scene, 0.5f);
      break;
    default: break;
  }
}

}  // namespace

// The first multiple of 200 strictly above points: 199 gives 200, and 200 gives 400. Integer
// division rounds towards zero, hence the separate negative branch, which rounds down: -1 gives 0
// and -201 gives -200.
int ScoresScript::GetNextLifeBonus(int points) {
  int below = points >= 0 ? points / 200 : -((-points + 199) / 200);
  return (below + 1) * 200;
}

// The first number is the points: touching the rim cuts a three from 7 to 3 and a two from 5 to 2.
ScoresScript::Basket ScoresScript::BasketOf(bool rim_touched, bool three) {
  if (rim_touched) return three ? Basket{3, 1, 3} : Basket{2, 0, 2};
  return three ? Basket{7, 3, 5 + 7} : Basket{5, 2, 3 + 5};
}

// Both multipliers together make five times, not six: 7 becomes 14 + 21 = 35.
int ScoresScript::Multiplied(int value, bool x2, bool x3) {
  if (x2 && x3) return 2 * value + 3 * value;
  if (x2) return 2 * value;
  if (x3) return 3 * value;
  return value;
}

// A basket needs scores_collider2 first, then a sensor with neither of these names. After a basket
// or a landing on the ground, score_string equals name_, so the same ball coming through again
// pays nothing.
void ScoresScript::OnTriggerEnter(engine::Object& other) {
  const std::string& entering = other.name();
  const std::string& sensor = object().name();
  if (sensor == "points_collider") {
    points_collider = entering;
  } else if (sensor == "scores_collider2") {
    name_ = entering;
    BallScript::first_sensor = true;
  } else if (BallScript::first_sensor && score_string != name_ && entering.rfind("ball", 0) == 0) {
    ScoreBasket(entering);
  }
}

void ScoresScript::ScoreBasket(const std::string& entering) {
  // Must precede the rim test, which compares against it. LifeTwin also skips the name held here,
  // so a ball that scored costs no life when it lands.
  score_string = name_;  // this ball cannot score again
  ball_sounds::Swish(scene());
  bool three = points_collider == entering;
  bool rim = play::Main::ring == score_string;
  Basket basket = BasketOf(rim, three);
  freq_tobonus[basket.freq_index] += 1;
  points_tobonus += basket.to_bonus;

  // The multipliers raise the points but not the bonus progress added above.
  int total = Multiplied(basket.value, Exchange::combox2, Exchange::combox3);
  int previous = Exchange::current_score;
  Exchange::current_score = previous + total;
  // A basket is worth at most 35, so it passes at most one multiple of 200.
  if (Exchange::current_score >= GetNextLifeBonus(previous)) {
    Exchange::life += 1;
    ShowNumber(scene(), "life_text", Exchange::life);
    if (Exchange::audio) PlayBonusSound(scene());
  }
  Exchange::pt += total;
  Exchange::total_points += total;

  StartRoutine(ScoreAnimation(total));
  StartRoutine(PointsAnimation(total, previous));
  // Comes after the total is worked out, so a multiplier won by this basket does not count for it.
  BonusDraw();
}

void ScoresScript::BonusDraw() {
  int indicators = bonus_bar::Count(scene());
  // Below the threshold both counters keep building. Once it is reached, surplus progress is
  // dropped, and the shot counts are spent even when the draw yields no bonus.
  if (points_tobonus < bonus_draw::Threshold(indicators)) return;
  points_tobonus = 0;
  int life_level = Exchange::UpgradeLevel(bonus_draw::kExtraLife);
  auto seed = static_cast<uint32_t>(engine().clock().TickCount());
  bonus_draw::Result draw = bonus_draw::Draw(freq_tobonus, Exchange::freq_life[life_level], seed);
  engine::Debug("tot: " + std::to_string(draw.weights.tot));
  engine::Debug("new tot: " + std::to_string(draw.weights.new_tot));
  engine::Debug("val: " + std::to_string(draw.val));
  if (draw.roll) engine::Debug(std::to_string(*draw.roll));
  freq_tobonus = {};
  if (draw.code) StartRoutine(BonusAnimation_(*draw.code));
}

// The label fades by 0.02 a frame, about 50 frames in all, so its duration follows the frame rate,
// while its rise is scaled by DeltaTime. It is looked up again after each wait because it may be
// gone by then.
engine::Routine ScoresScript::ScoreAnimation(int points) {
  engine::Object* label = scene().Find("points_text");
  if (!label || !label->text()) co_return;
  engine::Vec3 home = label->position();
  label->text()->text = "+" + std::to_string(points);
  float alpha = 1;
  while (alpha >= 0) {
    label = scene().Find("points_text");
    if (!label || !label->text()) co_return;
    label->text()->color = engine::Color(0.11764706f, 1, 0, alpha);
    engine::Vec3 p = label->position();
    float dt = static_cast<float>(engine().clock().DeltaTime());
    label->SetPosition(engine::Vec3::Lerp(p, p + engine::Vec3{0, 0.35f, 0}, dt));
    co_await engine::NextFrame{};
    alpha -= 0.02f;
  }
  if ((label = scene().Find("points_text")) && label->text()) {
    label->text()->text = "";
    label->SetPosition(home);
  }
}

// Moves the label alone, one point per 0.05-second wait; Exchange::current_score already holds the
// total. A 35-point basket takes about 1.75 seconds.
engine::Routine ScoresScript::PointsAnimation(int pt, int previous_score) {
  int c = previous_score;
  while (c < previous_score + pt) {
    co_await engine::WaitSeconds{0.05};
    ++c;
    ShowNumber(scene(), "scores_text", c);
  }
}

engine::Routine ScoresScript::BonusAnimation_(int bonus) {
  // Checked before the code indexes the sprite table and before stopBonusAnimation goes up, since
  // leaving after that would keep the flag raised.
  if (bonus < 0 || bonus > 4) co_return;
  Exchange::stopBonusAnimation = true;
  bonus_bar::LogBonusList();
  const std::string sprite = kBonusSprites[bonus];
  SetPopupImage(scene(), sprite);
  SwitchOn(bonus);

  float scale = 0;
  if (Exchange::audio) PlayBonusSound(scene());
  while (scale < 1) {
    scale += 0.02f;
    SetPopupScale(scene(), scale);
    co_await engine::WaitSeconds{0.002};
  }
  co_await engine::WaitSeconds{1};
  while (scale > 0) {
    scale -= 0.02f;
    SetPopupScale(scene(), scale);
    co_await engine::WaitSeconds{0.002};
  }
  SetPopupScale(scene(), 0);

  if (bonus == bonus_draw::kExtraLife) {
    Exchange::life += 1;
    ShowNumber(scene(), "life_text", Exchange::life);
  } else {
    StartTimer(scene(), AddIndicator(scene(), bonus, sprite), bonus);
  }

  Exchange::stopBonusAnimation = false;
  bonus_bar::LogBonusList();
}

ENGINE_BEHAVIOUR(ScoresScript);
