#include "menus/on_click_button.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "state/exchange.h"

ENGINE_BEHAVIOUR(OnClickButton);
ENGINE_BEHAVIOUR(OnTapButton);

namespace {

// A finger's width: about a twentieth of a phone's short side.
constexpr float kTapSlopShare = 0.05f;

}  // namespace

void RecordClick(engine::Object& object) {
  // The name is recorded whatever the sound setting; a click before the last one was
  // handled replaces it.
  Exchange::button_clicked = object.name();
  engine::Debug(std::string("audio: ") + (Exchange::audio ? "True" : "False"));

  if (engine::AudioSource* own = object.audio()) {
    if (Exchange::audio) own->Play();  // with whatever clip the object's source has
    return;
  }
  // The first click on an object without a sound of its own gives it the click. With the
  // sound off the source stays, silent, and a later click plays it.
  engine::AudioSource& click = object.AddAudioSource();
  click.clip = "audio/click";
  click.volume = 0.5f;
  if (!Exchange::audio) return;
  click.playOnAwake = true;
  click.Play();
}

float TapSlop(const engine::Engine& engine) {
  return kTapSlopShare * static_cast<float>(std::min(engine.screen_width(), engine.screen_height()));
}

void OnClickButton::OnPointerDown() { RecordClick(object()); }

void OnTapButton::OnPointerDown() {
  tapping_ = true;
  pressed_at_ = engine().input().pointerPosition();
}

void OnTapButton::OnPointerDrag() {
  // Once beyond the slop the press is a swipe, even if the finger comes back.
  if (tapping_ && !Near()) tapping_ = false;
}

void OnTapButton::OnPointerUp() {
  const bool tap = tapping_ && Near();
  tapping_ = false;
  if (tap) RecordClick(object());
}

bool OnTapButton::Near() const {
  const engine::Vec2 d = engine().input().pointerPosition() - pressed_at_;
  const float slop = TapSlop(engine());
  return d.x * d.x + d.y * d.y <= slop * slop;
}
