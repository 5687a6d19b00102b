/*
 * Audits the game's points by comparing the shared state with a copy taken the frame before. What
 * a frame earned or spent is inferred from its traces: a risen score, a reward slot that emptied,
 * an owned flag that went up. The movements of pt and total_points must then match those sums.
 * Open has to take the first copy before Frame runs, or the starting balance would look like an
 * unexplained gain. CheckSave stands apart and uses none of this running state.
 */
#include "bot/books.h"

#include <variant>

#include "engine/files.h"
#include "menus/offers.h"
#include "shops/upgrades.h"
#include "state/ad_results.h"
#include "state/exchange.h"
#include "state/player_data.h"
#include "state/save_game.h"

namespace bot {

namespace {

// Pointers to the live grids; grids_ holds their copies in the same order, so the two are matched
// by index.
std::array<Grid*, 3> ItemGrids() {
  return {&Exchange::balls_state, &Exchange::borders_state, &Exchange::playfields_state};
}

// What the items bought since `before` cost: each row whose owned flag went up, at its price.
long long Bought(const Grid& before, const Grid& now) {
  // Column 0 is the owned flag and column 1 the price. A flag going from 0 to 1 at price 50 adds
  // 50; 1 to 2 or 1 to 0 adds nothing, and a row that is new and already owned counts as bought.
  long long cost = 0;
  for (int r = 0; r < now.rows && now.cols >= 2; ++r)
    if (now.at(r, 0) != 0 && (!before.Has(r, 0) || before.at(r, 0) == 0)) cost += now.at(r, 1);
  return cost;
}

// What the upgrade steps bought since `before` cost: each step whose flag went up, at
// the price of its column.
long long UpgradesBought(const Grid& before, const Grid& now) {
  // A row going from 1,0,0 to 1,1,0 costs kStepPrices[1]. Columns beyond the price table are
  // ignored.
  long long cost = 0;
  for (int r = 0; r < now.rows; ++r)
    for (int c = 0; c < now.cols && c < static_cast<int>(Upgrades::kStepPrices.size()); ++c)
      if (now.at(r, c) != 0 && (!before.Has(r, c) || before.at(r, c) == 0)) cost += Upgrades::kStepPrices[c];
  return cost;
}

}  // namespace

std::array<int, 5> Books::RewardSlots() {
  // The screens whose video pays points, in the order of their scene codes.
  std::array<int, 5> slots{};
  // Screens that pay something else are skipped. With a sixth paying screen at() would throw, so
  // the array size here, in Frame and in the header must grow with the table.
  std::size_t n = 0;
  for (const ad_results::Screen& screen : ad_results::kScreens)
    if (screen.reward == 1) slots.at(n++) = *screen.ads_result;
  return slots;
}

void Books::Open() {
  pt_ = Exchange::pt;
  total_ = Exchange::total_points;
  score_ = Exchange::current_score;
  slots_ = RewardSlots();
  auto grids = ItemGrids();
  for (size_t i = 0; i < grids.size(); ++i) grids_[i] = *grids[i];
  upgrades_ = Exchange::upgrades_state;
}

void Books::Frame(std::vector<std::string>& problems) {
  // A score only rises by baskets; it falls back to 0 (or to a saved game's) at a new game.
  long long scored = Exchange::current_score > score_ ? Exchange::current_score - score_ : 0;
  long long granted = 0, spent = 0;
  const std::array<int, 5> slots = RewardSlots();
  // The payment shows as a slot falling from 1 to 0; rising to 1 only makes it due. Two slots
  // falling in one frame count twice.
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots_[i] == 1 && slots[i] == 0) granted += kFreePoints;
  auto grids = ItemGrids();
  // Grids are compared first, and copied only when one has changed.
  for (size_t i = 0; i < grids.size(); ++i)
    if (!(*grids[i] == grids_[i])) {
      spent += Bought(grids_[i], *grids[i]);
      grids_[i] = *grids[i];
    }
  if (!(Exchange::upgrades_state == upgrades_)) {
    spent += UpgradesBought(upgrades_, Exchange::upgrades_state);
    upgrades_ = Exchange::upgrades_state;
  }
  // Widened before subtracting, so the difference cannot overflow an int.
  const long long pt_moved = static_cast<long long>(Exchange::pt) - pt_;
  const long long total_moved = Exchange::total_points - total_;
  const std::string why = " (the frame scored " + std::to_string(scored) + ", granted " + std::to_string(granted) +
                          " and spent " + std::to_string(spent) + ")";
  // With 3 scored, 15 granted and 50 spent, pt must move by -32 but total_points by +18, since
  // spending never lowers the total.
  if (pt_moved != scored + granted - spent)
    problems.push_back("pt went from " + std::to_string(pt_) + " to " + std::to_string(Exchange::pt) + why);
  if (total_moved != scored + granted)
    problems.push_back("total_points went from " + std::to_string(total_) + " to " +
                       std::to_string(Exchange::total_points) + why);
  // The sums add what was inferred, not what pt did, so they stay meaningful after a frame that
  // failed the check.
  earned_ += scored;
  granted_ += granted;
  spent_ += spent;
  grants_ += static_cast<int>(granted / kFreePoints);
  pt_ = Exchange::pt;
  total_ = Exchange::total_points;
  score_ = Exchange::current_score;
  slots_ = slots;
}

// Compares with the state handed over, not the live one, which may have moved on since the save.
// Each failed stage adds one line and ends the check.
void Books::CheckSave(const std::string& path, const PlayerData& memory, std::vector<std::string>& problems) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!engine::ReadAllBytes(path, save_file::kMaxFileBytes, bytes, error)) {
    problems.push_back("the save just written cannot be read back: " + error);
    return;
  }
  PlayerData read;
  nrbf::Error decode_error;
  if (!DecodePlayerData(bytes, read, decode_error)) {
    problems.push_back("the save just written does not read: " + decode_error.Message());
    return;
  }
  if (read == memory) return;
  std::string fields;
  // The member pointers have different types, hence the visit; only differing fields are named.
  for (const PlayerDataField& f : kPlayerDataFields)
    std::visit(
        [&](auto member) {
          if (!(read.*member == memory.*member)) fields += (fields.empty() ? "" : ", ") + std::string(f.name);
        },
        f.member);
  problems.push_back("the save read back differs from the game's state in " + fields);
}

}  // namespace bot
