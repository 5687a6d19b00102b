#include "menus/on_click_button.h"

#include <string>

#include "engine/log.h"
#include "engine/object.h"
#include "state/exchange.h"

ENGINE_BEHAVIOUR(OnClickButton);

void OnClickButton::OnPointerDown() {
  // The name is recorded whatever the sound setting; a press before the last one was
  // handled replaces it.
  Exchange::button_clicked = object().name();
  engine::Debug(std::string("audio: ") + (Exchange::audio ? "True" : "False"));

  if (engine::AudioSource* own = object().audio()) {
    if (Exchange::audio) own->Play();  // with whatever clip the object's source has
    return;
  }
  // The first press on an object without a sound of its own gives it the click. With the
  // sound off the source stays, silent, and a later press plays it.
  engine::AudioSource& click = object().AddAudioSource();
  click.clip = "audio/click";
  click.volume = 0.5f;
  if (!Exchange::audio) return;
  click.playOnAwake = true;
  click.Play();
}
