#pragma once
// The desktop's stand-in for the phone's ad network: it serves house ads of our own, drawn
// in the engine's layer from the game's art, and answers like a network would:
//
//   fill   every load is answered after load_seconds (the default)
//   fail   every load fails after load_seconds ("No fill")
//   slow   every load is answered after slow_seconds, later than the game waits
//
// The banner sits over the scene (320 x 50 density-independent pixels, scaled for the
// screen); the interstitial and the rewarded video cover the screen with a countdown and a
// close button, and the scene stands still under them. The video's reward comes at the end
// of its countdown, and the video closes itself a moment later; closing it earlier closes
// it without the reward. The interstitial closes itself at the end of its countdown.
//
// Events are queued and delivered at the platform's point of the frame; an event queued
// while others are delivered waits for the next frame. Everything runs on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/ad_network.h"

namespace platform {

class HouseBanner;

// One house ad: a picture (a field), a few sprites (balls) and its words in both
// languages. The game hands its own in; the stand-in draws them in its frames.
struct HouseCreative {
  std::string picture;               // resource path of the backdrop picture
  std::vector<std::string> sprites;  // resource paths drawn in a row (the banner shows two)
  std::string title;
  std::string line_en, line_it;
};

struct HouseAdSettings {
  enum class Fill { kFill, kFail, kSlow };
  Fill fill = Fill::kFill;
  double load_seconds = 1.0;           // fill and fail answer a load after this
  double slow_seconds = 30.0;          // slow answers after this
  double interstitial_seconds = 5.0;   // the interstitial's countdown
  double video_seconds = 10.0;         // the video's countdown, up to the reward
  double video_linger_seconds = 1.5;   // the video closes itself this long after the reward
  double banner_turn_seconds = 6.0;    // the banner shows the next house ad after this
  std::string reward_type = "Reward";  // the reward the video unit gives
  double reward_amount = 1;
  std::string landing_url;               // opened by a press on an ad's page ("": nothing)
  std::vector<HouseCreative> creatives;  // at least one for anything to show
};

// "fill", "fail" or "slow"; false for anything else.
bool ParseFill(const std::string& word, HouseAdSettings::Fill& out);

class HouseAds : public engine::Extension, public AdNetwork {
 public:
  // Makes the stand-in, hands it to the engine (it lives as long as the engine) and makes
  // it the application's ad network.
  static HouseAds& Install(engine::Engine& engine, HouseAdSettings settings);
  HouseAds(engine::Engine& engine, HouseAdSettings settings);
  ~HouseAds() override;

  // AdNetwork.
  std::unique_ptr<BannerView> CreateBanner(const std::string& ad_unit_id, AdSize size, AdPosition position) override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& ad_unit_id) override;
  RewardBasedVideoAd& RewardBasedVideo() override;

  // engine::Extension.
  void Step() override;
  bool CoversScene() const override;
  bool TakeBackKey() override;

  HouseAdSettings& settings() { return settings_; }
  engine::Engine& engine() { return engine_; }
  // For tests and tools: what is on screen.
  int banners_shown() const;
  bool full_screen_open() const { return full_screen_ != nullptr; }
  // The number the open full-screen ad's countdown shows (0 when none is open).
  int countdown() const;
  // Presses the open full-screen ad's close button.
  void PressClose();

  // Parts of the stand-in, public for its own ad classes.
  class FullScreen;
  double Now() const;
  // Runs `fire` at the platform's point of the first frame at or after `at`, unless the
  // token has gone by then.
  void Queue(double at, std::weak_ptr<void> token, std::function<void()> fire);
  // When a load is answered and whether it succeeds.
  double AnswerTime() const;
  bool LoadsSucceed() const { return settings_.fill != HouseAdSettings::Fill::kFail; }
  bool Italian() const;
  void Open(FullScreen* view);
  void Closed(FullScreen* view);
  std::vector<HouseBanner*> banners;

 private:
  struct Pending {
    double at;
    uint64_t seq;
    std::weak_ptr<void> token;
    std::function<void()> fire;
  };
  engine::Engine& engine_;
  HouseAdSettings settings_;
  std::unique_ptr<RewardBasedVideoAd> video_;
  std::vector<Pending> queue_;
  uint64_t next_seq_ = 0;
  FullScreen* full_screen_ = nullptr;
  int screen_w_ = 0, screen_h_ = 0;
};

}  // namespace platform
