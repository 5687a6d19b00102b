// Fuzz target of the save file reader and of what the game takes from it. Whatever the
// input, the reader must come back with a record or with an error that says what and
// where; a record it reads must write back to a file that reads the same; and the state
// LoadData makes of it must be one the game can play on: a ball that Box2D accepts where
// the game scene puts it, items that exist, counts that the game's additions cannot
// overflow.
#include <box2d/box2d.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/log.h"
#include "state/exchange.h"
#include "state/player_data.h"
#include "state/save_game.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// What the game scene does with a game in progress: its ball, kinematic, at the saved
// place in the world, for a physics step.
void RestoreBall(engine::Vec3 at) {
  Check(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
  b2World world(b2Vec2(0, -9.81f * 2.5f));
  b2BodyDef def;
  def.type = b2_kinematicBody;
  def.position.Set(at.x, at.y);
  b2Body* ball = world.CreateBody(&def);
  b2CircleShape shape;
  shape.m_radius = 0.41f;
  ball->CreateFixture(&shape, 1);
  world.Step(0.02f, 8, 3);
}

// The largest points one basket brings: 7, tripled and doubled.
constexpr long long kMostBasket = 7 * 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  PlayerData record;
  nrbf::Error error;
  if (!DecodePlayerData(input, record, error)) {
    if (error.what.empty() || error.offset > size) __builtin_trap();
    return 0;
  }
  // Compared as bytes: a NaN in the record is equal to nothing, not even itself.
  std::vector<uint8_t> written = EncodePlayerData(record);
  PlayerData again;
  if (!DecodePlayerData(written, again, error) || EncodePlayerData(again) != written) __builtin_trap();

  Exchange::ResetToDefaults(engine::DateTime{});
  TakeSavedData(record);
  engine::log().Clear();
  if (Exchange::ball_coordinate.z != -100) RestoreBall(Exchange::ball_coordinate);
  // Each item in use exists; it is in its grid, or the shop's first item when the grid
  // is too short to hold even that.
  auto item = [](int n, int count, const Grid& grid, int first) {
    Check(n >= 1 && n <= count && (n <= grid.rows || n == first));
  };
  item(Exchange::current_ball, Exchange::kBallCount, Exchange::balls_state, Exchange::kFirstBall);
  item(Exchange::current_playfield, Exchange::kPlayfieldCount, Exchange::playfields_state, Exchange::kFirstPlayfield);
  item(Exchange::current_border, Exchange::kBorderCount, Exchange::borders_state, Exchange::kFirstBorder);
  // A long game played on from here: a million baskets, each with its extra life.
  constexpr long long kLongGame = 1'000'000;
  Check(Exchange::life >= -1 && Exchange::life + kLongGame <= INT_MAX);
  for (long long v : {static_cast<long long>(Exchange::current_score), static_cast<long long>(Exchange::pt),
                      static_cast<long long>(Exchange::share)})
    Check(v >= 0 && v + kLongGame * kMostBasket <= INT_MAX);
  Check(Exchange::max_score >= 0 && Exchange::total_points >= 0 &&
        Exchange::total_points <= LLONG_MAX - kLongGame * kMostBasket);
  // Prices are taken off the balance, which must stay within its type.
  for (const Grid* g : {&Exchange::balls_state, &Exchange::playfields_state, &Exchange::borders_state})
    if (g->cols >= 2)
      for (int r = 0; r < g->rows; ++r) Check(g->at(r, 1) >= 0);
  return 0;
}
