#pragma once
// The ad service: the only code that talks to the ad network. Screens never call it;
// they set these requests, which it polls once per frame.
#include "engine/behaviour.h"

class AdsScript : public engine::Behaviour {
 public:
  static inline bool loadAdI = false;           // load and show a rewarded video
  static inline int scene = 0;                  // scene code of the screen that asked
  static inline bool firstCall = false;         // preload a rewarded video
  static inline int banner_mode = -1;           // -1 none, 0 request, 1 and 2 remove
  static inline bool loadInterstitial = false;  // load and show an interstitial
};
