#pragma once
// The scene loader: every controller moves to another scene behind its loading bar with
// the same routine, one step a frame:
//
//   1. start loading the scene, show "loading_bar" and hold the new scene back;
//   2. while the load is below 90 percent: the label "loading_bar_text" reads
//      "Loading at " + n + "%" (n = 100·p rounded, halves to even), the bar's local
//      scale is (0.1, 100·p·0.02 + 0.1, 1) and its world x is 100·p·0.037 − 3.98;
//   3. at 90 percent the bar takes the scale (0.1, 2.1, 1), the label "Loading at 100%",
//      and 0.2 seconds later the new scene is let in, which ends the old scene and the
//      loader with it.
//
// The bar grows along its local y axis, so in a scene it lies on its side (turned 90
// degrees). For its left end to stay in place while it grows, it must be 3.7 world units
// long at y-scale 1: its left end is then at x −4.165 from 0 to 90 percent, and at the
// end (y-scale 2.1) it spans −4.535 to 3.235, centred on −0.65, where its frame goes.
//
// The controllers differ only in the name of the bar and in what happens just before
// the load starts; LoaderStyle holds that. A controller's LoadScene is one line:
//
//   engine::Routine LoadScene(std::string scene) { return MenuLoadScene(*this, std::move(scene)); }
//   ...
//   StartRoutine(LoadScene("Main_Menu"));
//
// A scene that cannot be loaded leaves the screen as it is: the loader logs
// "LoadScene: cannot load scene 'NAME'", keeps the loading bar hidden and ends.
#include <string>

#include "engine/behaviour.h"
#include "engine/routine.h"

struct LoaderStyle {
  std::string bar = "bar";          // the moving part of the loading bar
  void (*before_load)() = nullptr;  // runs once, before the load starts
};

// The main menu, the info screen, the shops and the upgrades screen: "bar", nothing else.
LoaderStyle MenuLoaderStyle();
// The game scene: "bar_bar", and the banner goes (AdsScript::banner_mode = 2) when ads
// are used at all.
LoaderStyle GameLoaderStyle();

// The label for load progress p: "Loading at 100%" from 0.9 on, else "Loading at " + n +
// "%", n being 100·p (a float product, as p is) rounded to the nearest whole number with
// halves to the even one: 0.125 reads 12, 0.375 reads 38.
std::string LoadingLabel(float progress);

// The loader itself; owner is the controller that runs it (its scene holds the bar).
engine::Routine LoadSceneRoutine(engine::Behaviour& owner, std::string scene, LoaderStyle style);

// The members of the family.
engine::Routine MenuLoadScene(engine::Behaviour& owner, std::string scene);
engine::Routine GameLoadScene(engine::Behaviour& owner, std::string scene);
