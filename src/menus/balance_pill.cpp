#include "menus/balance_pill.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderer.h"

ENGINE_BEHAVIOUR(BalancePill);

namespace {

// In the pill's own units (its art's pixels / 100).
constexpr float kCoinRight = -0.6f;  // where the coin's end meets the band
constexpr float kBandArt = 0.2f;     // the band's width before its stretch
constexpr float kEndArt = 0.6f;      // the right end's width
constexpr float kNarrowest = 1.8f;   // the right edge at its narrowest
constexpr float kCaptionMiddle = 0.55f;
constexpr float kCaptionLeftmost = -0.7f;  // just clear of the coin's disc
constexpr float kRoomAfter = 0.5f;         // from the caption's end to the right edge
// The band runs this far under each of its neighbours (it is drawn behind them), so no
// column of the screen falls between them.
constexpr float kTuck = 0.03f;

}  // namespace

void BalancePill::LateUpdate() {
  engine::Object* caption = object().FindChild("text_pts");
  engine::Object* band = object().FindChild("pill_band");
  engine::Object* end = object().FindChild("pill_end");
  engine::Renderer* renderer = engine().renderer();
  // Without a renderer nothing is drawn, so there is nothing to fit.
  if (!caption || !caption->text() || !band || !end || !renderer) return;
  const std::string key = caption->text()->text + '\x1f' + std::to_string(engine().screen_height());
  if (key == fitted_) return;
  fitted_ = key;

  // The caption's own units are the pill's: it stands in it unscaled.
  const float width = renderer->LabelSize(*caption).x;
  const float middle = std::max(kCaptionMiddle, kCaptionLeftmost + width / 2);
  const float right = std::max(kNarrowest, middle + width / 2 + kRoomAfter);
  const float band_width = right - kEndArt - kCoinRight;

  engine::Vec3 at = caption->localPosition();
  caption->SetLocalPosition({middle, at.y, at.z});
  at = band->localPosition();
  band->SetLocalPosition({kCoinRight + band_width / 2, at.y, at.z});
  band->SetLocalScale({(band_width + 2 * kTuck) / kBandArt, 1, 1});
  at = end->localPosition();
  end->SetLocalPosition({right - kEndArt / 2, at.y, at.z});
}
