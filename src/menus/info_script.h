#pragma once
// The info screen's controller: the game explained in the active language, texts 31 to
// 47 in the scrolling panel's text elements, the balance, the backboard in use and the
// way back to the main menu (its button or the back key).
#include <array>
#include <string>

#include "engine/behaviour.h"
#include "engine/routine.h"
#include "state/exchange.h"

class InfoScript : public engine::Behaviour {
 public:
  const Exchange::Texts* language = nullptr;  // the active text table, taken at start
  // The panel's text elements: entry k shows text 31 + k.
  std::array<std::string, 17> options{
      "descr_text_title1",   "descr_text1",         "descr_text_title2",   "descr_text2",         "bonus1_description2",
      "bonus2_description2", "bonus3_description2", "bonus4_description2", "bonus5_description2", "descr_text_title3",
      "descr_text3",         "descr_text_title4",   "descr_text4",         "descr_text_title5",   "descr_text5",
      "descr_text6",         "descr_text1_2"};

  void Start() override;
  void Update() override;
  void OnScreenResize() override;
  engine::Routine LoadScene(std::string scene);

 private:
  void LayOut();
};
