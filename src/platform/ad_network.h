#pragma once
// The phone's advertising SDK as the game sees it: banner, interstitial and rewarded-video
// objects with their load, open, start, reward, close, leave-application and failure
// events. The game's ad service talks only to this; a build for a phone puts the real SDK
// behind it, the desktop build our house-ad stand-in (house_ads.h).
//
// Events are delivered on the main thread, at the platform's point of the frame (after the
// routines, see engine.h). Handlers may call the SDK again from inside an event.
#include <memory>
#include <string>

#include "platform/event.h"

namespace platform {

// A plain ad request: no keywords, targeting or test devices.
struct AdRequest {};

// A size in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;
  static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdFailedToLoadEventArgs {
  std::string Message;
};

struct Reward {
  std::string Type;
  double Amount = 0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  // Loads an ad; the banner shows itself once it has one.
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Removes the banner; no event of it comes after this.
  virtual void Destroy() = 0;

  Event<> OnAdLoaded;
  Event<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  Event<> OnAdOpening;  // the player pressed it and its page opens
  Event<> OnAdClosed;   // ... and came back
  Event<> OnAdLeavingApplication;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // Opens it full screen, when loaded.
  virtual void Show() = 0;
  // Releases it; no event of it comes after this (a shown one closes at once).
  virtual void Destroy() = 0;

  Event<> OnAdLoaded;
  Event<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<> OnAdClosed;
  Event<> OnAdLeavingApplication;
};

// The SDK's single rewarded-video object.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void LoadAd(const AdRequest& request, const std::string& ad_unit_id) = 0;
  virtual bool IsLoaded() const = 0;
  // A load is under way.
  virtual bool IsLoading() const = 0;
  virtual void Show() = 0;

  Event<> OnAdLoaded;
  Event<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<> OnAdStarted;
  Event<const Reward&> OnAdRewarded;  // watched to the end: the reward is earned
  Event<> OnAdClosed;
  Event<> OnAdLeavingApplication;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& ad_unit_id, AdSize size, AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& ad_unit_id) = 0;
  virtual RewardBasedVideoAd& RewardBasedVideo() = 0;
};

// The ad network of the running application; null when none is installed (nothing is
// then ever loaded).
AdNetwork* ads();
void SetAds(AdNetwork* network);

}  // namespace platform
