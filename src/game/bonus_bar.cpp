/*
 * Keeps three things in step: the indicators' names, their positions and the entries of
 * ScoresScript::bonus_list, with the slot number in the name as the link between them.
 */
#include "game/bonus_bar.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "game/scores_script.h"

namespace bonus_bar {

std::string IndicatorName(int slot) { return "bonus" + std::to_string(slot); }

int SlotOf(const std::string& name) {
  if (name.empty()) return -1;
  char c = name.back();
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

int Count(const engine::Scene& scene) {
  int k = 0;
  while (scene.Find(IndicatorName(k))) ++k;
  return k;
}

void CloseGap(engine::Scene& scene, int from) {
  // Going upwards, no renamed indicator is met twice: with `from` 1 and four shown, bonus2 becomes
  // bonus1, bonus3 becomes bonus2, and the search for bonus4 ends the loop.
  for (int i = 0;; ++i) {
    engine::Object* indicator = scene.Find(IndicatorName(i));
    if (!indicator) break;
    if (i <= from) continue;
    indicator->SetLocalPosition({(i - 1) * kSlotWidth, 0, 0});
    for (auto& entry : ScoresScript::bonus_list)
      if (entry == IndicatorName(i)) {
        entry = IndicatorName(i - 1);
        break;
      }
    indicator->SetName(IndicatorName(i - 1));
  }
}

void LogBonusList() {
  for (int i = 0; i < 5; ++i) engine::Debug("bonus " + std::to_string(i) + ": " + ScoresScript::bonus_list[i]);
}

}  // namespace bonus_bar
