/*
 * Configures the shared Shop controller for the backboards through a ShopStyle, and supplies the
 * hooks that Shop calls from Start and from an item click: they check the pages, write the first
 * captions and refresh the header.
 */
#include "shops/borders_shop.h"
#include "menus/items_in_use.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "shops/scene_text.h"
#include "state/exchange.h"

ENGINE_BEHAVIOUR(Borders_Shop);

Borders_Shop::Borders_Shop()
    : Shop(ShopStyle{
          .log_prefix = "button border shop: ",
          .offer = BordersShopOffer(),
          .back_button = "back_button_borders_shop",
          .grid = &Exchange::borders_state,
          .default_grid = &Exchange::DefaultBordersState,
          .in_use = &Exchange::current_border,
          .caption = "button_text",
          .name_digits = 1,
          .count_step = 10,
          .pages = 4,
          .container = "borders",
          .points_z = -2,
          .arrows_y = 0,
          .arrows_z = -3,
          .target_z = -2,
          .zero_step_check = false,
          .save_after_caption = true,
          .title_text = 4,
      }) {}

void Borders_Shop::BuildItems() {
  for (int n = 1; n <= num_borders; ++n) {
    // A missing page is only logged; the loop goes on and still sets the caption of that number.
    if (!scene().Find("border" + std::to_string(n)))
      engine::Debug("error: the backboards shop has no page border" + std::to_string(n));
    SetCaption(n, StateCaption(n, " pt"));
  }
}

void Borders_Shop::BeforeItem(int n) { engine::Debug("risult: " + std::to_string(Owned(n) ? 1 : 0)); }

// Use has already stored the new number in current_border, so the header is redrawn from the new
// choice.
void Borders_Shop::AfterUse(int /*n*/) { ShowBackboardInUse(scene()); }
