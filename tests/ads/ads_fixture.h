#pragma once
// The ad service in the real game scene, over the house-ad stand-in with short delays:
// loads answer after half a second (30 s when slow), the video counts down 2 seconds and
// closes itself half a second after its reward, the interstitial counts down 1 second.
#include <string>

#include "ads/ads_script.h"
#include "game/game_fixture.h"
#include "platform/house_ads.h"

namespace ads_test {

using Fill = platform::HouseAdSettings::Fill;

class AdsTest : public game_test::GameTest {
 protected:
  engine::Engine& StartGame(Fill fill = Fill::kFill) {
    ad_fill = fill;
    Start();
    platform::HouseAdSettings& s = stand_ins.ads->settings();
    s.load_seconds = 0.5;
    s.slow_seconds = 30;
    s.video_seconds = 2;
    s.video_linger_seconds = 0.5;
    s.interstitial_seconds = 1;
    return engine();
  }
  platform::HouseAds& net() { return *stand_ins.ads; }
  AdsScript* Service() {
    engine::Object* o = Find("game_controller");
    return o ? o->GetBehaviour<AdsScript>() : nullptr;
  }
  // Frames of 1/60 s for that long (and one more, for the event to be delivered).
  void Wait(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5) + 1); }
  // A screen's offer accepted: the request and the waiting overlay's flags. For the
  // game's own codes the ground (3) or a wall (6) is the twin that asked.
  void AskForVideo(int scene_code) {
    if (scene_code == 3) GroundScript::asker = Find("ground")->id();
    if (scene_code == 6) WallScript::asker = Find("wall_right")->id();
    AdsScript::loadAdI = true;
    AdsScript::scene = scene_code;
    Exchange::adsAnimation = true;
    Exchange::stopAdsAnimation = false;
  }
  // The game scene loaded anew (a new game, or back from another screen).
  void ReloadScene() {
    engine::SceneLoad* load = engine().LoadSceneAsync("Game");
    for (int i = 0; i < 600 && !load->isDone(); ++i) Step();
    ASSERT_TRUE(load->isDone());
  }
  // Runs frames until a log line begins with the prefix (at most `seconds`).
  bool StepUntilLogged(const std::string& prefix, double seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (!LogLines(prefix).empty()) return true;
      Step();
    }
    return !LogLines(prefix).empty();
  }
  int Count(const std::string& line) {
    int n = 0;
    for (const std::string& l : engine::log().Lines())
      if (l == line) ++n;
    return n;
  }
};

}  // namespace ads_test
