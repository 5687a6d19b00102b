#pragma once
// The game scene's controller: it sets a game up when the scene starts (a new game or the
// one in progress), lays the scene out for the screen, relays the interstitial request
// of a game over, opens the pause and game-over menu and carries out its buttons, and
// shares a screenshot.
#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "state/exchange.h"
#include "state/play_flags.h"

// Its flags loadAd and ads_mode are state/play_flags.h's.
class GameScript : public engine::Behaviour, public play::GameScript {
 public:
  float hor = 0;                                         // visible width of the view in world units
  float vert = 0;                                        // visible height of the view in world units
  int max_start_life = 7;                                // lives at the start of a new game
  float ball_scale_factor = 0.33f;                       // local scale of a restored ball
  const Exchange::Texts* language = Exchange::language;  // the active text table
  bool firstVideoRequest = true;                         // a rewarded video still has to be preloaded
  bool first_in = false;                                 // the game-over menu has been opened in this scene
  bool loading_animation = false;                        // the "Preparing post" overlay is running

  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnScreenResize() override;

  // Opens the menu: 0 the pause menu, any other value the game-over menu.
  void PauseMode(int modality);
  // The game scene's member of the scene-loader family: "bar_bar", and the banner goes.
  engine::Routine LoadScene(std::string scene);
  // A screenshot into the cache folder, handed to the share sheet.
  engine::Routine SharePost();
  // The "Preparing post" overlay while the screenshot is made.
  engine::Routine LoadingPostAnimation();

  static float GetRandomNumber(double minimum, double maximum);

 private:
  void HandleClick(const std::string& name);
  void SwitchSound();
  // Saves the game; one whose last life is pending is kept with its offer (LifeTwin).
  void Save();
  // Hides the menu; the bonus timers run again.
  void HideMenu();
  // Everything placed from the view's size: hor and vert, the field's scale, the frames,
  // the pause button, the bonus bar and the side walls.
  void LayOut();
  void SetUpRim();
  // The ball of the game: a new one, or the saved game's (smaller, named "ball1").
  engine::Object* SpawnBall(bool new_game);
  // The field, the floor, the backboard and the rim of the player's choice.
  void DressField();
  // A new ball where new balls start; the saved game's where it was, with its score and lives.
  void PlaceBall(engine::Object& ball, bool new_game);
  // A waiting ball that this screen does not show whole (a game saved on a wider screen,
  // a damaged save, a window made narrower) goes where a new ball starts on this screen.
  void KeepBallOnScreen(engine::Object& ball);

  engine::RoutineId share_routine_ = 0;
  engine::RoutineId post_overlay_routine_ = 0;

 public:
  // The loading overlay's spinner and label, in the overlay's own units.
  struct OverlayLayout {
    engine::Vec3 spinner_at, spinner_scale, label_at;
  };

 private:
  // Their places for the extra-life offer's video, as the scene has them (read when it
  // starts): the post's overlay moves them while it runs and puts them back.
  OverlayLayout video_overlay_layout_{};
};
