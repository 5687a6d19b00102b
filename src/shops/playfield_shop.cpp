/*
 * Configures the shared Shop controller for the fields through a ShopStyle, writes the first
 * captions, measures the scroll step from the scene and redraws the background after a field is
 * put in use.
 */
#include "shops/playfield_shop.h"
#include "menus/items_in_use.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "shops/scene_text.h"
#include "state/exchange.h"

ENGINE_BEHAVIOUR(Playfield);

Playfield::Playfield()
    : Shop(ShopStyle{
          .log_prefix = "button playfield shop: ",
          .offer = PlayfieldShopOffer(),
          .back_button = "back_button_fields_shop",
          .grid = &Exchange::playfields_state,
          .default_grid = &Exchange::DefaultPlayfieldsState,
          .in_use = &Exchange::current_playfield,
          .caption = "button_text",
          .name_digits = 2,
          .count_step = 10,
          .pages = 11,
          .container = "playfield",
          .points_z = -2,
          .arrows_y = 0,
          .arrows_z = -2,
          .target_z = -2,
          .zero_step_check = true,
          .title_text = 2,
      }) {}

void Playfield::BuildItems() {
  for (int n = 1; n <= num_playfield; ++n) {
    if (!scene().Find("playfield" + std::to_string(n)))
      engine::Debug("error: the fields shop has no page playfield" + std::to_string(n));
    SetCaption(n, StateCaption(n, " pt"));
  }
  // The x of the second page serves as the page spacing, which holds while page 1 stands at x 0.
  // Without that page space stays 0, and zero_step_check ends a scroll before the container moves.
  if (engine::Object* second = scene().Find("playfield2")) space = second->position().x;
}

void Playfield::AfterUse(int n) {
  engine::Debug("current_playfield: " + std::to_string(n));
  ShowFieldInUse(scene());
}
