#include "game/ball_border_script.h"

#include "engine/object.h"

ENGINE_BEHAVIOUR(BallBorderScript);

void BallBorderScript::Start() { StartRoutine(BallBorderAnimation()); }

engine::Routine BallBorderScript::BallBorderAnimation() {
  alpha = 1;
  return_ = false;
  while (true) {
    engine::Sprite* sprite = object().sprite();
    if (stopAnimation) {
      alpha = 0;
      if (sprite) sprite->SetColor({1, 1, 1, 0});
      co_return;
    }
    if (sprite) sprite->SetColor({1, 1, 1, alpha});
    co_await engine::NextFrame{};
    alpha = return_ ? alpha + 0.01f : alpha - 0.01f;
    if (alpha < 0.45f) {
      return_ = true;
    } else if (alpha >= 1.0f) {
      // The rising steps land on 1 exactly in single precision; turning at 1 in any case
      // keeps the outline from ever going past opaque.
      alpha = 1.0f;
      return_ = false;
    }
  }
}
