#pragma once
// The row of bonus indicators in the bonus bar. An indicator is named "bonus" followed by
// its slot number (0 for the leftmost) and sits at 1.6 world units per slot; the bar never
// shows a gap, so when one ends the indicators to its right move one slot to the left.
#include <string>

namespace engine {
class Scene;
}

namespace bonus_bar {

inline constexpr float kSlotWidth = 1.6f;
inline constexpr float kIndicatorScale = 0.35f;

// "bonus" followed by the slot number.
std::string IndicatorName(int slot);
// The slot of an indicator: the last character of its name read as a decimal digit
// (-1 when it is not a digit). There are never more than four indicators at once.
int SlotOf(const std::string& name);
// The number of indicators shown: the first slot k without an object "bonus" + k.
int Count(const engine::Scene& scene);
// Moves every indicator right of slot `from` one slot to the left, renaming it and the
// entry of ScoresScript::bonus_list that holds its name. The ending indicator and those
// before it are left alone.
void CloseGap(engine::Scene& scene, int from);
// Writes the five "bonus i: name" lines of ScoresScript::bonus_list to the log.
void LogBonusList();

}  // namespace bonus_bar
