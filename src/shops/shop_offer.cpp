/*
 * Drives the free-points alert of one screen. NotEnoughPoints either starts a countdown, opens the
 * offer or, without ads, marks the points as due. Accepting the offer sets the request flags of
 * AdsScript and runs the loading overlay, while the result comes back through the slot ads_result,
 * which GrantIfDue polls. The countdown and the messages share one alert, so its texts and yes
 * button are set again for each use.
 */
#include "shops/shop_offer.h"

#include "ads/ads_script.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "menus/main_menu.h"
#include "shops/scene_text.h"
#include "state/countdown_text.h"
#include "state/exchange.h"

using shop_scene::SetLocalScale;
using shop_scene::SetText;
using shop_scene::Tr;

namespace {
constexpr engine::Vec3 kShown{1, 1, 1};
constexpr engine::Vec3 kHidden{0, 0, 0};
constexpr engine::Vec3 kYesShown{0.5f, 0.5f, 1};
}  // namespace

void ScreenOffer::Preload() {
  // The flag is cleared only when ads are available, so a call without them leaves the request
  // open for a later call.
  if (firstVideoRequest_ && Exchange::AreAdsAvailable) {
    firstVideoRequest_ = false;
    AdsScript::firstCall = true;
  }
}

void ScreenOffer::ShowOffer() {
  engine::Scene& s = owner_.scene();
  SetLocalScale(s, "alert", kShown);
  SetText(s, "alert_text_title", Tr(8));
  SetText(s, "alert_description_text", Tr(15));
  SetLocalScale(s, names_.yes, kYesShown);
  SetText(s, "button_no_text", "NO");
}

void ScreenOffer::GrantIfDue() {
  // The slot is put back to 0 below, so one result pays once although this runs every frame.
  if (*names_.ads_result != 1) return;
  engine::Scene& s = owner_.scene();
  shop_scene::PlaySound(s, "current_points");
  *names_.ads_result = 0;
  Exchange::total_points += 15;
  Exchange::pt += 15;
  Main::SaveData();
  // Holds the end of the wait, not the moment of the grant: points granted at 12:00 store 12:10.
  Exchange::last_epts = engine::services().clock().Now().AddMinutes(10);
  SetText(s, "text_pts", std::to_string(Exchange::pt) + " pt");
  // The message replaces whatever the alert showed, a running countdown included.
  owner_.StopRoutine(countdown_);
  SetLocalScale(s, "alert", kShown);
  SetText(s, "alert_text_title", Tr(8));
  SetText(s, "alert_description_text", Tr(29));
  SetLocalScale(s, names_.yes, kHidden);
  SetText(s, "button_no_text", "OK");
}

bool ScreenOffer::Click(const std::string& name) {
  engine::Scene& s = owner_.scene();
  if (name == names_.yes) {
    SetLocalScale(s, "alert", kHidden);
    AdsScript::loadAdI = true;
    AdsScript::scene = names_.scene_code;
    owner_.StartRoutine(LoadingAdsAnimation());
    return true;
  }
  if (name == names_.no) {
    // A countdown left running would open the closed alert again through ShowOffer when it ends.
    owner_.StopRoutine(countdown_);
    SetLocalScale(s, "alert", kHidden);
    return true;
  }
  return false;
}

void ScreenOffer::NotEnoughPoints() {
  if (shop_scene::SecondsToFreePoints() <= 0) {
    engine::Debug("you need more pts");
    // Without ads no alert opens: the slot is set to 1 and the next GrantIfDue pays the points.
    if (Exchange::AreAdsAvailable) ShowOffer();
    else *names_.ads_result = 1;
    return;
  }
  // There is nothing to accept during the wait; ShowOffer brings the yes button back when the
  // countdown ends.
  SetLocalScale(owner_.scene(), names_.yes, kHidden);
  // One countdown at a time: a new one replaces the one that runs.
  owner_.StopRoutine(countdown_);
  countdown_ = owner_.StartRoutine(TimeAlertAnimation());
}

engine::Routine ScreenOffer::TimeAlertAnimation() {
  engine::Scene& s = owner_.scene();
  // Read once as the number of one-second steps, while the text asks for the remaining time anew
  // at each step.
  const int n = shop_scene::SecondsToFreePoints();
  engine::Debug("seconds: " + std::to_string(n));
  SetLocalScale(s, "alert", kShown);
  SetText(s, "button_no_text", "OK");
  for (int steps = 0; steps < n; ++steps) {
    SetText(s, "alert_description_text", CountdownText(Tr(16), shop_scene::SecondsToFreePoints()));
    co_await engine::WaitSeconds{1};
  }
  ShowOffer();
}

engine::Routine ScreenOffer::LoadingAdsAnimation() {
  engine::Scene& s = owner_.scene();
  SetLocalScale(s, "loading_ads", kShown);
  Exchange::stopAdsAnimation = false;
  Exchange::adsAnimation = true;
  int dots = 0;
  // Ends when stopAdsAnimation is set or after ads_sec steps of half a second, so a limit of 20
  // lasts about 10 seconds.
  for (int steps = 0; !Exchange::stopAdsAnimation && steps < Exchange::ads_sec; ++steps) {
    SetText(s, "loading_text", shop_scene::Text(s, "loading_text") + ".");
    // The step that would add a fourth dot resets the text instead, before the wait, so a label
    // that starts without dots shows one, two, three and then none.
    if (dots == 3) {
      SetText(s, "loading_text", "Loading ads");
      dots = 0;
    } else {
      ++dots;
    }
    co_await engine::WaitSeconds{0.5};
  }
  Exchange::adsAnimation = false;
  SetLocalScale(s, "loading_ads", kHidden);
  // The flag is still false only when the steps ran out, so this message is for a load that was
  // not stopped in time. It must be read before the reset below.
  if (!Exchange::stopAdsAnimation) {
    SetLocalScale(s, "alert", kShown);
    SetText(s, "alert_text_title", Tr(8));
    SetText(s, "alert_description_text", Tr(28));
    SetText(s, "button_no_text", "OK");
    SetLocalScale(s, names_.yes, kHidden);
  }
  Exchange::stopAdsAnimation = false;
}
