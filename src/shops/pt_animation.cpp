/*
 * Takes a price off the balance, then steps the label toward it frame by frame, reading the label
 * back as the current count.
 */
#include "shops/pt_animation.h"

#include <charconv>
#include <string>
#include <utility>

#include "engine/named_objects.h"
#include "engine/scene.h"
#include "shops/scene_text.h"
#include "state/exchange.h"
#include "state/save_game.h"

int ShownPt(const engine::Behaviour& owner) {
  const std::string text = engine::TextOf(owner.scene(), "text_pts");
  int shown = 0;
  // Parsing stops at the first character that is no digit, so the " pt" suffix does no harm.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), shown);
  return error == std::errc() && end != text.data() ? shown : Exchange::pt;
}

int CountToward(int shown, int balance, int step) {
  // With step 10, 1175 toward 1150 gives 1165, 1155, then 1150, since the 5 left is within a step.
  if (shown > balance) return shown - balance > step ? shown - step : balance;
  return balance - shown > step ? shown + step : balance;
}

engine::Routine BuyAndCountDown(engine::Behaviour& owner, int price, int step, std::function<void()> after_paying) {
  Exchange::pt -= price;
  if (after_paying) after_paying();
  SaveData();
  shop_scene::PlaySound(owner.scene(), "current_points");

  while (ShownPt(owner) != Exchange::pt) {
    co_await engine::NextFrame{};
    int shown = CountToward(ShownPt(owner), Exchange::pt, step);
    engine::SetText(owner.scene(), "text_pts", std::to_string(shown) + " pt");
  }
}
