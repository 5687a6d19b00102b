#pragma once
// The ad service: the only code that talks to the ad network. Screens never call it;
// they set these requests, which it polls once per frame.
#include "engine/behaviour.h"
#include "state/start_value.h"

class AdsScript : public engine::Behaviour {
 public:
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
