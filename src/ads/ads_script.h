#pragma once
// The ad service: the only code that talks to the ad network (platform/ad_network.h).
// Screens never call it; they set these requests, which it polls once per frame, and
// read the reward in their own `ads_result` field (see platform/README.md for the whole contract).
// One sits in each scene that uses ads; the one of the running scene serves.
#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/routine.h"
#include "platform/ad_network.h"
#include "state/ad_requests.h"

// Its request fields (loadAdI, scene, firstCall, banner_mode, loadInterstitial) are
// state/ad_requests.h's.
class AdsScript : public engine::Behaviour, public ad_requests::AdsScript {
 public:
  // `scene` is the asking screen's code, as before, over the behaviour's scene().
  using ad_requests::AdsScript::scene;

  std::unique_ptr<platform::BannerView> bannerView;          // the banner of the last request
  std::unique_ptr<platform::InterstitialAd> interstitial;    // the interstitial of the last request
  platform::RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the network's single video
  double banner_retry_seconds = 20;  // a banner that failed to load is asked for again after this

  void Start() override;
  void Update() override;

  void RequestBanner();
  void ShowBannerAds();
  void HideBanner();
  void DestroyBanner();
  void RequestInterstitial();
  void ShowInterstitial();
  void RequestRewardBasedVideo();
  void ShowRewardBasedVideo();
  static platform::AdRequest CreateAdRequest();
  engine::Routine ProveToLoadBannerRequest();

  // Writes the reward for the screen of that scene code; any other code writes nothing.
  static void WriteReward(int scene_code);
  // A video for the game's extra life (codes 3 and 6) closed before its reward: the
  // pending result (3) becomes 4, which the twin takes as the player's no.
  static void WriteClosedWithoutReward(int scene_code);

  // Rewarded video.
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const platform::AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const platform::Reward& reward);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();
  // Banner.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const platform::AdFailedToLoadEventArgs& args);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  // Interstitial.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const platform::AdFailedToLoadEventArgs& args);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();

 private:
  void RemoveBanner();
  void RemoveInterstitial();

  // The handlers of this scene, detached when it ends (and the banner's and the
  // interstitial's when they are replaced).
  std::vector<platform::Connection> video_handlers_;
  std::vector<platform::Connection> banner_handlers_;
  std::vector<platform::Connection> interstitial_handlers_;
  engine::RoutineId banner_retry_ = 0;
  // An overlay of this scene asked for the video (loadAdI) and has not had it yet.
  bool video_asked_ = false;
  // This scene's service showed the video now on screen, and its reward came.
  bool video_shown_ = false;
  bool video_rewarded_ = false;
};
