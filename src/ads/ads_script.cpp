/*
 * Turns the request fields that screens set into calls on the ad network, and the network's events
 * back into shared state. Update consumes each request once a frame; a load is then answered by a
 * handler, and the Loaded handlers of the video and the interstitial go straight on to show them.
 * The video belongs to the network and outlasts a scene, while the banner and the interstitial are
 * owned here and replaced at each request. Start must have found the network before a video
 * request has effect. Overlays follow along through the Exchange flags, and rewards go out through
 * ad_results.
 */
#include "ads/ads_script.h"

#include <sstream>

#include "ads/ad_units.h"
#include "engine/log.h"
#include "state/ad_results.h"
#include "state/exchange.h"

ENGINE_BEHAVIOUR(AdsScript);

namespace {

// A number as the log shows it: its shortest plain decimal form ("1", "2.5").
std::string Decimal(double v) {
  // std::to_string would give "1.000000" here. Fifteen digits keep 0.1 as "0.1", where seventeen
  // would show its binary rounding; from 1e15 upwards the stream turns to exponent form.
  std::ostringstream out;
  out.precision(15);
  out << v;
  return out.str();
}

}  // namespace

void AdsScript::WriteReward(int scene_code) {
  // The value written is the screen's own from the table; the amount the network reports is only
  // logged.
  if (const ad_results::Screen* screen = ad_results::ScreenOf(scene_code)) *screen->ads_result = screen->reward;
}

void AdsScript::WriteClosedWithoutReward(int scene_code) {
  // Only a result still pending is changed: 3 becomes 4, while 0 or a reward already written stays
  // as it is.
  if (scene_code == 3 && ad_results::GroundScript::ads_result == 3) ad_results::GroundScript::ads_result = 4;
  if (scene_code == 6 && ad_results::WallScript::ads_result == 3) ad_results::WallScript::ads_result = 4;
}

platform::AdRequest AdsScript::CreateAdRequest() { return {}; }

void AdsScript::Start() {
  // A waiting overlay belongs to the scene that started it: one left by the last scene
  // must not make this one show a video nobody here asked for.
  Exchange::adsAnimation = false;
  Exchange::stopAdsAnimation = false;
  platform::AdNetwork* net = platform::ads();
  // Without a network rewardBasedVideo stays null, and the video requests return at once.
  if (!net) return;
  rewardBasedVideo = &net->RewardBasedVideo();
  // A load begun in the last scene may still be running on the shared video, so the flag is taken
  // from the video itself and not reset.
  Exchange::adsLoading = rewardBasedVideo->IsLoading();
  platform::RewardBasedVideoAd& v = *rewardBasedVideo;
  // The handlers capture this, so their connections are kept as members and must not outlive the
  // object.
  video_handlers_.push_back(v.OnAdLoaded.Connect([this] { HandleRewardBasedVideoLoaded(); }));
  video_handlers_.push_back(
      v.OnAdFailedToLoad.Connect([this](const auto& a) { HandleRewardBasedVideoFailedToLoad(a); }));
  video_handlers_.push_back(v.OnAdOpening.Connect([this] { HandleRewardBasedVideoOpened(); }));
  video_handlers_.push_back(v.OnAdStarted.Connect([this] { HandleRewardBasedVideoStarted(); }));
  video_handlers_.push_back(v.OnAdRewarded.Connect([this](const auto& r) { HandleRewardBasedVideoRewarded(r); }));
  video_handlers_.push_back(v.OnAdClosed.Connect([this] { HandleRewardBasedVideoClosed(); }));
  video_handlers_.push_back(v.OnAdLeavingApplication.Connect([this] { HandleRewardBasedVideoLeftApplication(); }));
}

void AdsScript::Update() {
  // The overlay gave up (or was never started): a video that loads now is not for it.
  if (!Exchange::adsAnimation) video_asked_ = false;
  // Only this request marks a video as asked for. The mark is set before the load, so a handler
  // that answers from within the call already sees it, and it lasts past the next frame's check
  // only if adsAnimation is up by then.
  if (loadAdI) {
    video_asked_ = true;
    RequestRewardBasedVideo();
    loadAdI = false;
  }
  // Loads a video ahead without marking it as asked for, so it stays loaded when it arrives
  // instead of opening by itself.
  if (firstCall) {
    RequestRewardBasedVideo();
    firstCall = false;
  }
  // -1 means no request. 0 asks for a new banner, 1 and 2 both remove the present one, and another
  // value such as 7 is dropped without effect.
  if (banner_mode != -1) {
    switch (banner_mode) {
      case 0: RequestBanner(); break;
      case 1: HideBanner(); break;
      case 2: DestroyBanner(); break;
      default: break;
    }
    banner_mode = -1;
  }
  if (loadInterstitial) {
    RequestInterstitial();
    loadInterstitial = false;
  }
}

// -- rewarded video ------------------------------------------------------------------------

void AdsScript::RequestRewardBasedVideo() {
  if (!rewardBasedVideo) return;
  // Raised before LoadAd, so that a handler called from within it can lower the flag and have the
  // last word.
  Exchange::adsLoading = true;
  rewardBasedVideo->LoadAd(CreateAdRequest(), ad_units::RewardedVideo());
}

void AdsScript::ShowRewardBasedVideo() {
  if (!rewardBasedVideo) return;
  if (rewardBasedVideo->IsLoaded()) {
    // Only for an overlay of this scene that asked for a video; otherwise it stays loaded.
    if (!Exchange::adsAnimation || !video_asked_) return;
    // All flags change before Show, so that events arriving during the call find them settled.
    // Clearing video_rewarded_ keeps an earlier reward from counting for this video.
    Exchange::adsAnimation = false;
    Exchange::stopAdsAnimation = true;
    video_asked_ = false;
    video_shown_ = true;
    video_rewarded_ = false;
    rewardBasedVideo->Show();
  } else {
    engine::Debug("Reward based video ad is not ready yet");
    // A load already under way will end in the Loaded handler, which comes back here, so a second
    // one is not started.
    if (!Exchange::adsLoading) RequestRewardBasedVideo();
  }
}

void AdsScript::HandleRewardBasedVideoLoaded() {
  engine::Debug("HandleRewardBasedVideoLoaded event received");
  Exchange::adsLoading = false;
  ShowRewardBasedVideo();
}

void AdsScript::HandleRewardBasedVideoFailedToLoad(const platform::AdFailedToLoadEventArgs& args) {
  engine::Debug("HandleRewardBasedVideoFailedToLoad event received with message: " + args.Message);
  // No retry here, and the ask stands: a video that loads later still shows if the overlay is up.
  // Update drops the ask once the overlay is gone.
  Exchange::adsLoading = false;
}

void AdsScript::HandleRewardBasedVideoOpened() { engine::Debug("HandleRewardBasedVideoOpened event received"); }

void AdsScript::HandleRewardBasedVideoStarted() { engine::Debug("HandleRewardBasedVideoStarted event received"); }

void AdsScript::HandleRewardBasedVideoRewarded(const platform::Reward& reward) {
  engine::Debug("HandleRewardBasedVideoRewarded event received for " + Decimal(reward.Amount) + " " + reward.Type);
  video_rewarded_ = true;
  // The code is read now, not when the video was requested, so scene must still name the screen
  // that asked.
  WriteReward(scene);
}

void AdsScript::HandleRewardBasedVideoClosed() {
  engine::Debug("HandleRewardBasedVideoClosed event received " + std::to_string(scene));
  // Relies on the reward event coming before the close. Shown and rewarded leaves the result
  // alone; shown without a reward turns a pending 3 into 4.
  if (video_shown_ && !video_rewarded_) WriteClosedWithoutReward(scene);
  video_shown_ = video_rewarded_ = false;
  // Loads the next video ahead. Showing cleared video_asked_, so this one waits for a new ask.
  RequestRewardBasedVideo();
}

void AdsScript::HandleRewardBasedVideoLeftApplication() {
  engine::Debug("HandleRewardBasedVideoLeftApplication event received");
}

// -- banner --------------------------------------------------------------------------------

void AdsScript::RemoveBanner() {
  // A retry still waiting belongs to the banner that goes.
  if (banner_retry_) StopRoutine(banner_retry_);
  banner_retry_ = 0;
  // Handlers go first, so nothing that Destroy sets off can call back into this object.
  banner_handlers_.clear();
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
}

void AdsScript::RequestBanner() {
  platform::AdNetwork* net = platform::ads();
  // The old banner goes before a new one comes, so there is never more than one.
  RemoveBanner();
  // Checked after the removal: even without a network the old banner is gone.
  if (!net) return;
  bannerView = net->CreateBanner(ad_units::Banner(), platform::AdSize::Banner(), platform::AdPosition::BottomRight);
  platform::BannerView& b = *bannerView;
  banner_handlers_.push_back(b.OnAdLoaded.Connect([this] { HandleAdLoaded(); }));
  banner_handlers_.push_back(b.OnAdFailedToLoad.Connect([this](const auto& a) { HandleAdFailedToLoad(a); }));
  banner_handlers_.push_back(b.OnAdOpening.Connect([this] { HandleAdOpened(); }));
  banner_handlers_.push_back(b.OnAdClosed.Connect([this] { HandleAdClosed(); }));
  banner_handlers_.push_back(b.OnAdLeavingApplication.Connect([this] { HandleAdLeftApplication(); }));
  // The load comes last, once each handler is connected, so an immediate answer is not missed.
  b.LoadAd(CreateAdRequest());
}

void AdsScript::ShowBannerAds() { RequestBanner(); }

// Nothing is kept for later: showing a banner again takes a new request and a new load.
void AdsScript::HideBanner() { RemoveBanner(); }

void AdsScript::DestroyBanner() { RemoveBanner(); }

engine::Routine AdsScript::ProveToLoadBannerRequest() {
  co_await engine::WaitSeconds{banner_retry_seconds};
  // Cleared before the request, because RemoveBanner would otherwise stop this very routine while
  // it runs.
  banner_retry_ = 0;
  RequestBanner();
}

void AdsScript::HandleAdLoaded() { engine::Debug("HandleAdLoaded event received"); }

void AdsScript::HandleAdFailedToLoad(const platform::AdFailedToLoadEventArgs& args) {
  engine::Debug("HandleFailedToReceiveAd event received with message: " + args.Message);
  // At most one retry waits at a time. It builds a new banner whose own failure lands here again,
  // so attempts go on at that interval until one loads or the banner is removed.
  if (!banner_retry_) banner_retry_ = StartRoutine(ProveToLoadBannerRequest());
}

void AdsScript::HandleAdOpened() { engine::Debug("HandleAdOpened event received"); }

void AdsScript::HandleAdClosed() { engine::Debug("HandleAdClosed event received"); }

void AdsScript::HandleAdLeftApplication() { engine::Debug("HandleAdLeftApplication event received"); }

// -- interstitial --------------------------------------------------------------------------

void AdsScript::RemoveInterstitial() {
  interstitial_handlers_.clear();
  if (interstitial) interstitial->Destroy();
  interstitial.reset();
}

void AdsScript::RequestInterstitial() {
  platform::AdNetwork* net = platform::ads();
  // Unlike the banner, an existing interstitial is left in place when there is no network.
  if (!net) return;
  // The one it replaces is released with its handlers; a shown one has closed by now,
  // as it covers the screen while it is open.
  RemoveInterstitial();
  interstitial = net->CreateInterstitial(ad_units::Interstitial());
  platform::InterstitialAd& i = *interstitial;
  interstitial_handlers_.push_back(i.OnAdLoaded.Connect([this] { HandleInterstitialLoaded(); }));
  interstitial_handlers_.push_back(
      i.OnAdFailedToLoad.Connect([this](const auto& a) { HandleInterstitialFailedToLoad(a); }));
  interstitial_handlers_.push_back(i.OnAdOpening.Connect([this] { HandleInterstitialOpened(); }));
  interstitial_handlers_.push_back(i.OnAdClosed.Connect([this] { HandleInterstitialClosed(); }));
  interstitial_handlers_.push_back(i.OnAdLeavingApplication.Connect([this] { HandleInterstitialLeftApplication(); }));
  i.LoadAd(CreateAdRequest());
}

void AdsScript::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded()) {
    // An overlay that waits for a rewarded video waits for that, not for this.
    if (Exchange::adsAnimation && video_asked_) {
      engine::Debug("Interstitial held back: a rewarded video is awaited");
      return;
    }
    Exchange::stopAdsAnimation = true;
    interstitial->Show();
  } else {
    engine::Debug("Interstitial is not ready yet");
  }
}

void AdsScript::HandleInterstitialLoaded() {
  engine::Debug("HandleInterstitialLoaded event received");
  ShowInterstitial();
}

// No retry, unlike the banner: the next attempt comes with the next loadInterstitial.
void AdsScript::HandleInterstitialFailedToLoad(const platform::AdFailedToLoadEventArgs& args) {
  engine::Debug("HandleInterstitialFailedToLoad event received with message: " + args.Message);
}

void AdsScript::HandleInterstitialOpened() { engine::Debug("HandleInterstitialOpened event received"); }

void AdsScript::HandleInterstitialClosed() { engine::Debug("HandleInterstitialClosed event received"); }

void AdsScript::HandleInterstitialLeftApplication() {
  engine::Debug("HandleInterstitialLeftApplication event received");
}
