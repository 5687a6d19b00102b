#pragma once
// The game scene's controller: it sets a game up when the scene starts (a new game or the
// one in progress), lays the scene out for the screen, relays the interstitial request
// of a game over and takes the clicks of the game scene's own buttons.
#include "engine/behaviour.h"
#include "state/exchange.h"

class GameScript : public engine::Behaviour {
 public:
  static inline bool loadAd = false;  // the game is over and an interstitial is to be requested
  static inline int ads_mode = 0;     // who answers the extra-life dialog: 0 ground, 1 wall

  float hor = 0;                 // visible width of the view in world units
  float vert = 0;                // visible height of the view in world units
  int max_start_life = 7;        // lives at the start of a new game
  float ball_scale_factor = 0.33f;  // local scale of a restored ball
  const Exchange::Texts* language = Exchange::language;  // the active text table
  bool firstVideoRequest = true;  // a rewarded video still has to be preloaded
  bool first_in = false;          // the game-over menu has been opened in this scene
  bool loading_animation = false;  // the "Preparing post" overlay is running

  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnScreenResize() override;

  // Opens the menu: 0 the pause menu, any other value the game-over menu.
  void PauseMode(int modality);

  static float GetRandomNumber(double minimum, double maximum);

 private:
  // Everything placed from the view's size: hor and vert, the field's scale, the frames,
  // the pause button, the bonus bar and the side walls.
  void LayOut();
  void SetUpRim();
};
