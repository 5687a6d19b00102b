#pragma once
// Free points and rewarded-video offers: the one implementation behind every screen
// that offers 15 pt for a video (the main menu, the three shops, the upgrades screen)
// and the loading overlay that the game's ground and wall twins share with them.
//
// Each screen places the dialogs prefab ("prefabs/offer_dialogs": the alert dialog
// "alert" with "alert_text_title", "alert_description_text", a yes and a no button with
// its label "button_no_text", and the loading overlay "loading_ads" with "loading_text")
// and renames the buttons as its style says. The screen's controller owns one
// RewardedOffer and calls it from its own hooks:
//
//   class Balls_Shop : public engine::Behaviour {
//     RewardedOffer offer_{*this, BallsShopOffer()};
//     bool firstVideoRequest = true;
//     void Start() override { offer_.Start(language); offer_.Preload(firstVideoRequest); ... }
//     void Update() override {
//       ...back key...
//       offer_.GrantIfDue();                    // before the click is read
//       if (price > Exchange::pt) offer_.Offer();
//       if (Exchange::button_clicked == offer_.style().yes_button) offer_.Yes();
//       if (Exchange::button_clicked == offer_.style().no_button) offer_.No();
//     }
//     engine::Routine TimeAlertAnimation() { return offer_.TimeAlertAnimation(); }
//     engine::Routine LoadingAdsAnimation() { return offer_.LoadingAdsAnimation(); }
//   };
//
// The alert shows one content at a time: the offer (yes and "NO"), the waiting countdown,
// the reward message or the failure message (each with "OK"). The screen's own contents
// (the main menu's quit confirmation) go through ShowAlert too, so that the rules below
// hold for them as well:
//   - a screen runs one countdown at most: a new one replaces the running one, and any
//     other content shown in the alert (an offer, a reward, a failure, the quit
//     confirmation) or the no button stops it, so it cannot come back later over them;
//   - a yes while the loading overlay already waits for a video is ignored;
//   - while the alert or the overlay shows, their dim layer takes every press that is not
//     on the alert's own buttons (the overlay's takes all), so the screen beneath does
//     not react (the dim layers carry a press area of their own in the prefab).
#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/routine.h"
#include "state/exchange.h"

// What tells the members of the family apart.
struct OfferStyle {
  std::string yes_button;     // "button_yes_main", "button_yes", ...
  std::string no_button;      // "button_no_main", "button_no", ...
  int scene_code = 0;         // AdsScript::scene for this screen's videos
  int* ads_result = nullptr;  // the screen's result field; 1: 15 pt are due
  // Hidden by the offer, the reward and failure messages and the countdown's end (the
  // main menu's "button_first_main"); "" for none.
  std::string also_hide;
  bool log_need_more = false;  // the offer logs "you need more pts" (shops, upgrades)
  // The overlay starts over from "Loading ads" each time (the game's twins); otherwise
  // it goes on from the label it has.
  bool restart_loading_text = false;
  std::function<void()> on_failure;  // runs when the overlay gives up (the twins)
};

// The members.
OfferStyle MainMenuOffer();
OfferStyle BallsShopOffer();
OfferStyle BordersShopOffer();
OfferStyle PlayfieldShopOffer();
OfferStyle UpgradesOffer();
// The game's twins share the overlay only; the scene code is 3 (ground) or 6 (wall).
OfferStyle GameOffer(int scene_code, std::function<void()> on_failure);

// The free points a grant gives and the waiting period that follows it.
inline constexpr int kFreePoints = 15;
inline constexpr double kWaitMinutes = 10;

// Whole seconds from now until the waiting period ends, cut towards zero; 0 or less once
// it is over.
int SecondsUntilFreePoints();

class RewardedOffer {
 public:
  RewardedOffer(engine::Behaviour& owner, OfferStyle style);
  const OfferStyle& style() const { return style_; }

  // When the screen starts: the texts come from `language`; the alert's title is text 8
  // and the overlay's label "Loading ads" until something else is shown.
  void Start(const Exchange::Texts* language);
  // The preload: asks the ad service for a video once per visit of the screen.
  void Preload(bool& firstVideoRequest);

  // The offer: the countdown while the waiting period runs, else the offer of a video
  // (or, without ads, 15 pt in the next frame).
  void Offer();
  // The random offer on the way to another screen: while no waiting period runs and ads
  // are used, 3 draws in 15 show the offer with text 17 and return true; otherwise false
  // (the caller goes on its way).
  bool RandomOffer();
  // Yes: the video is asked for and the overlay waits for it. Without ads (the countdown
  // ends in an offer whatever the ads), the 15 pt come in the next frame instead.
  void Yes();
  // No, or OK on a message: the countdown stops and the alert closes.
  void No();
  // Yes or no, when the name is one of the alert's two buttons; returns whether it was
  // (a screen whose no does more, the main menu, reads the names itself).
  bool Click(const std::string& name);
  // The grant, when the screen's result says so: 15 pt, saved, the waiting period, the
  // balance label and the reward message. Returns whether it granted.
  bool GrantIfDue();

  // Shows the alert with a title, a text, the yes button or not, and the no button's
  // label; stops a running countdown. hide_extra also hides style().also_hide.
  void ShowAlert(const std::string& title, const std::string& description, bool yes, const std::string& no_label,
                 bool hide_extra = true);
  void HideAlert();
  void StopCountdown();
  bool countdown_running() const;
  bool overlay_running() const;

  // The timed routines of the family: the waiting countdown and the loading overlay.
  engine::Routine TimeAlertAnimation();
  engine::Routine LoadingAdsAnimation();

 private:
  const std::string& Text(int index) const;
  void SetText(const std::string& object, const std::string& text);
  void SetScale(const std::string& object, engine::Vec3 scale);

  engine::Behaviour& owner_;
  OfferStyle style_;
  const Exchange::Texts* language_ = Exchange::language;
  engine::RoutineId countdown_ = 0;
  engine::RoutineId overlay_ = 0;
};
