/*
 * Turns a request for points into a countdown or a video offer, a yes into a video request with a
 * loading overlay, and a result of 1 into points. The steps meet in shared static fields: Yes
 * writes the request into AdsScript, the overlay waits on Exchange::stopAdsAnimation, and
 * GrantIfDue polls the style's result field, so points arrive only while the screen keeps calling
 * it. Exchange::last_epts decides whether Offer counts down or offers, and a grant moves it ahead.
 * The countdown and ShowAlert write the same labels, which is why ShowAlert stops the countdown
 * first.
 */
#include "menus/offers.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/named_objects.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "menus/main_menu.h"
#include "state/ad_requests.h"
#include "state/ad_results.h"
#include "state/countdown_text.h"
#include "state/random_number.h"

namespace {

constexpr engine::Vec3 kShown{1, 1, 1};
// Hiding is a zero scale: the object stays in the scene, and a later SetScale brings it back.
constexpr engine::Vec3 kHidden{0, 0, 0};
constexpr engine::Vec3 kYesShown{0.5f, 0.5f, 1};

// Texts of the table that the family shows.
constexpr int kTitle = 8;
constexpr int kOfferText = 15;
constexpr int kCountdownText = 16;
constexpr int kRandomOfferText = 17;
constexpr int kFailureText = 28;
constexpr int kRewardText = 29;

const std::string kLoadingAds = "Loading ads";

// 3 draws in 15 make the random offer.
constexpr int kRandomOfferFrom = 12;

}  // namespace

OfferStyle MainMenuOffer() {
  OfferStyle s;
  s.yes_button = "button_yes_main";
  s.no_button = "button_no_main";
  s.scene_code = 0;
  s.ads_result = ad_results::ScreenOf(0)->ads_result;
  s.also_hide = "button_first_main";
  return s;
}

namespace {
// One code sets both the scene sent with the video request and the result field that GrantIfDue
// watches, so the two cannot drift apart.
OfferStyle ShopOffer(const char* suffix, int code) {
  OfferStyle s;
  s.yes_button = std::string("button_yes") + suffix;
  s.no_button = std::string("button_no") + suffix;
  s.scene_code = code;
  s.ads_result = ad_results::ScreenOf(code)->ads_result;
  s.log_need_more = true;
  return s;
}
}  // namespace

OfferStyle BallsShopOffer() { return ShopOffer("", 1); }
OfferStyle BordersShopOffer() { return ShopOffer("_border", 2); }
OfferStyle PlayfieldShopOffer() { return ShopOffer("_playfield", 4); }
OfferStyle UpgradesOffer() { return ShopOffer("_upgrades", 5); }

OfferStyle GameOffer(int scene_code, std::function<void()> on_failure) {
  OfferStyle s;
  s.yes_button = "button_yes_game";
  s.no_button = "button_no_game";
  s.scene_code = scene_code;
  s.ads_result = ad_results::ScreenOf(scene_code)->ads_result;
  s.restart_loading_text = true;
  // The style lives as long as its RewardedOffer, so whatever the callback captures must stay
  // valid that long.
  s.on_failure = std::move(on_failure);
  return s;
}

int SecondsUntilFreePoints() {
  double left = Exchange::last_epts.SecondsSince(engine::services().clock().Now());
  // With 0.9 s left this gives 0, so the last fraction of a second already counts as over.
  return static_cast<int>(std::trunc(left));
}

RewardedOffer::RewardedOffer(engine::Behaviour& owner, OfferStyle style) : owner_(owner), style_(std::move(style)) {}

const std::string& RewardedOffer::Text(int index) const {
  static const std::string none;
  const Exchange::Texts& table = language_ ? *language_ : Exchange::language_en;
  // An index outside the table gives the static empty string, so the returned reference stays
  // valid.
  return index >= 0 && static_cast<size_t>(index) < table.size() ? table[index] : none;
}

void RewardedOffer::SetText(const std::string& object, const std::string& text) {
  engine::SetText(owner_.scene(), object, text);
}

void RewardedOffer::SetScale(const std::string& object, engine::Vec3 scale) {
  // Styles without an extra button leave also_hide empty, which is skipped here so that callers
  // need no check.
  if (!object.empty()) engine::SetLocalScale(owner_.scene(), object, scale);
}

void RewardedOffer::Start(const Exchange::Texts* language) {
  language_ = language;
  SetText("alert_text_title", Text(kTitle));
  SetText("loading_text", kLoadingAds);
}

void RewardedOffer::Preload(bool& firstVideoRequest) {
  // The caller's flag is used up only when a request is really made; with ads off it stays true
  // for a later call.
  if (!firstVideoRequest || !Exchange::AreAdsAvailable) return;
  firstVideoRequest = false;
  ad_requests::AdsScript::firstCall = true;
}

void RewardedOffer::ShowAlert(const std::string& title, const std::string& description, bool yes,
                              const std::string& no_label, bool hide_extra) {
  StopCountdown();
  SetScale("alert", kShown);
  SetText("alert_text_title", title);
  SetText("alert_description_text", description);
  SetScale(style_.yes_button, yes ? kYesShown : kHidden);
  SetText("button_no_text", no_label);
  if (hide_extra) SetScale(style_.also_hide, kHidden);
}

void RewardedOffer::HideAlert() { SetScale("alert", kHidden); }

void RewardedOffer::StopCountdown() {
  if (countdown_) owner_.StopRoutine(countdown_);
  countdown_ = 0;
}

// A countdown that ends by itself leaves its id behind, so a nonzero id alone does not prove that
// it still runs.
bool RewardedOffer::countdown_running() const { return countdown_ && owner_.RoutineRunning(countdown_); }

bool RewardedOffer::overlay_running() const { return overlay_ && owner_.RoutineRunning(overlay_); }

void RewardedOffer::Offer() {
  if (SecondsUntilFreePoints() >= 1) {
    // The countdown does not touch the yes button until its end, so the button is hidden before it
    // starts.
    SetScale(style_.yes_button, kHidden);
    // One countdown at most: a new press starts it over.
    StopCountdown();
    countdown_ = owner_.StartRoutine(TimeAlertAnimation());
    return;
  }
  if (style_.log_need_more) engine::Debug("you need more pts");
  if (Exchange::AreAdsAvailable) ShowAlert(Text(kTitle), Text(kOfferText), true, "NO");
  else if (style_.ads_result) *style_.ads_result = 1;
}

bool RewardedOffer::RandomOffer() {
  if (SecondsUntilFreePoints() > 0 || !Exchange::AreAdsAvailable) return false;
  // The clamp keeps the draw within 0 to 14 even if 15 comes back; 12, 13 and 14 then make the
  // offer.
  const int draw = std::clamp(static_cast<int>(RandomNumberNow(0, 15)), 0, 14);
  if (draw < kRandomOfferFrom) return false;
  ShowAlert(Text(kTitle), Text(kRandomOfferText), true, "NO");
  return true;
}

void RewardedOffer::Yes() {
  // The overlay takes every press while it waits; a yes still pending from before it
  // opened must not ask for a second video.
  if (overlay_running()) return;
  HideAlert();
  if (!Exchange::AreAdsAvailable) {
    // The same value marks a due reward, so the next GrantIfDue pays without a video.
    if (style_.ads_result) *style_.ads_result = 1;
    return;
  }
  ad_requests::AdsScript::loadAdI = true;
  ad_requests::AdsScript::scene = style_.scene_code;
  overlay_ = owner_.StartRoutine(LoadingAdsAnimation());
}

void RewardedOffer::No() {
  StopCountdown();
  HideAlert();
}

// A yes that is ignored because the overlay is waiting still returns true: the name counts as
// handled.
bool RewardedOffer::Click(const std::string& name) {
  if (name == style_.yes_button) Yes();
  else if (name == style_.no_button) No();
  else return false;
  return true;
}

bool RewardedOffer::GrantIfDue() {
  if (!style_.ads_result || *style_.ads_result != 1) return false;
  if (Exchange::audio)
    if (engine::Object* coin = owner_.scene().Find("current_points"))
      if (coin->audio()) coin->audio()->Play();
  *style_.ads_result = 0;
  // The result is already back at 0 here, so one result pays once. A balance of 40 becomes 55, and
  // the label reads "55 pt".
  Exchange::total_points += kFreePoints;
  Exchange::pt += kFreePoints;
  Main::SaveData();
  Exchange::last_epts = engine::services().clock().Now().AddMinutes(kWaitMinutes);
  SetText("text_pts", std::to_string(Exchange::pt) + " pt");
  ShowAlert(Text(kTitle), Text(kRewardText), false, "OK");
  return true;
}

engine::Routine RewardedOffer::TimeAlertAnimation() {
  const engine::DateTime goal = Exchange::last_epts;
  const int n = SecondsUntilFreePoints();
  engine::Debug("seconds: " + std::to_string(n));
  // The countdown keeps the title the alert has.
  SetScale("alert", kShown);
  SetText("button_no_text", "OK");
  // The number of steps is fixed at the start, but the seconds shown are read from the clock each
  // time. With 3.7 s left, n is 3: the text shows about 3, 2, 1, and the offer follows with 0.7 s
  // left, which already counts as over. With n at 0 or less the offer comes at once.
  for (int steps = 0; steps < n; ++steps) {
    const int r = static_cast<int>(std::trunc(goal.SecondsSince(engine::services().clock().Now())));
    SetText("alert_description_text", CountdownText(Text(kCountdownText), r));
    co_await engine::WaitSeconds{1};
  }
  // The wait is over: the alert turns into the offer by itself.
  SetText("alert_text_title", Text(kTitle));
  // The offer is set piece by piece because ShowAlert would call StopCountdown on this very
  // routine while it runs.
  SetText("alert_description_text", Text(kOfferText));
  SetScale(style_.yes_button, kYesShown);
  SetText("button_no_text", "NO");
  SetScale(style_.also_hide, kHidden);
}

engine::Routine RewardedOffer::LoadingAdsAnimation() {
  SetScale("loading_ads", kShown);
  if (style_.restart_loading_text) SetText("loading_text", kLoadingAds);
  // Cleared before the wait, or a stop left over from earlier would end the overlay at once and
  // pass for a video that came.
  Exchange::stopAdsAnimation = false;
  Exchange::adsAnimation = true;
  int steps = 0;
  int dots = 0;
  // ads_sec limits the number of half-second steps, not seconds: a value of 20 waits about ten
  // seconds.
  while (!Exchange::stopAdsAnimation && steps < Exchange::ads_sec) {
    if (engine::Object* o = owner_.scene().Find("loading_text"))
      if (engine::TextLabel* label = o->text()) {
        // From the plain label the steps show one, two and three dots; the fourth finds dots at 3
        // and puts the plain label back.
        label->text += ".";
        if (dots == 3) {
          label->text = kLoadingAds;
          dots = 0;
        } else {
          ++dots;
        }
      }
    // Half a second to the next dot. The ad shown ends the wait at once: it stands the
    // scene still, and the overlay is gone in the first frame after it, under the
    // reward's message.
    const double next_dot = engine::services().clock().SceneTime() + 0.5;
    // The small tolerance lets a frame time that rounding leaves just short of the half second
    // count as having reached it.
    while (!Exchange::stopAdsAnimation && engine::services().clock().SceneTime() + 1e-9 < next_dot)
      co_await engine::NextFrame{};
    ++steps;
  }
  Exchange::adsAnimation = false;
  SetScale("loading_ads", kHidden);
  // The flag still being false means that the steps ran out; it must be read before the reset
  // below.
  if (!Exchange::stopAdsAnimation) {
    // No video came in time.
    ShowAlert(Text(kTitle), Text(kFailureText), false, "OK");
    if (style_.on_failure) style_.on_failure();
  }
  Exchange::stopAdsAnimation = false;
}
