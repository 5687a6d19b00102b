#pragma once
// What the screens ask of the ad service: set here by the asking screen with its scene
// code, polled by the service once per frame. The service's behaviour takes these fields
// from here (`class AdsScript : ..., public ad_requests::AdsScript`), so
// `AdsScript::loadAdI` names the same field above and `ad_requests::AdsScript::loadAdI` below.
#include "state/start_value.h"

namespace ad_requests {

struct AdsScript {
  static bool loadAdI;           // load and show a rewarded video
  static int scene;              // scene code of the screen that asked
  static bool firstCall;         // preload a rewarded video
  static int banner_mode;        // -1 none, 0 request, 1 and 2 remove
  static bool loadInterstitial;  // load and show an interstitial
};

inline bool AdsScript::loadAdI = StartValue(AdsScript::loadAdI, false);
inline int AdsScript::scene = StartValue(AdsScript::scene, 0);
inline bool AdsScript::firstCall = StartValue(AdsScript::firstCall, false);
inline int AdsScript::banner_mode = StartValue(AdsScript::banner_mode, -1);
inline bool AdsScript::loadInterstitial = StartValue(AdsScript::loadInterstitial, false);

}  // namespace ad_requests
