/*
 * Turns the game's shared state into bytes a replay can keep, puts it back, and condenses a
 * running game into a check value. Fields lists the numbers in a fixed order; CaptureStart writes
 * them, ApplyStart reads them back, and CheckValue mixes them with the clock, the input and the
 * bodies. Readers find a field by counting from the front, so the order is the format, and a
 * change to it must be carried through all of them.
 */
#include "replay/game_record.h"

#include <zlib.h>
#include <bit>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "state/ad_requests.h"
#include "state/exchange.h"
#include "state/play_flags.h"

namespace game_record {

namespace {

// The record: a count, then that many numbers, zig-zagged LEB128 each (floats as bits).
constexpr int64_t kFormat = 1;
// Counts from 0, which is kFormat. CheckValue and VideoLoadingAtStart both rely on it, so a field
// put in before adsLoading means raising it.
constexpr size_t kAdsLoadingField = 19;

std::vector<int64_t> Fields() {
  // Floats go in by their bits, so they come back exactly, with no rounding.
  std::vector<int64_t> f = {kFormat,
                            Exchange::max_score,
                            std::bit_cast<int32_t>(Exchange::ball_coordinate.x),
                            std::bit_cast<int32_t>(Exchange::ball_coordinate.y),
                            std::bit_cast<int32_t>(Exchange::ball_coordinate.z),
                            Exchange::life,
                            Exchange::current_score,
                            Exchange::current_ball,
                            Exchange::current_playfield,
                            Exchange::current_border,
                            Exchange::pt,
                            Exchange::total_points,
                            Exchange::share,
                            Exchange::audio,
                            Exchange::last_elife.UnixMs(),
                            Exchange::last_epts.UnixMs(),
                            Exchange::AreAdsAvailable,
                            Exchange::language == &Exchange::language_it,
                            Exchange::ads_sec,
                            Exchange::adsLoading,
                            ad_requests::AdsScript::banner_mode,
                            ad_requests::AdsScript::loadAdI,
                            ad_requests::AdsScript::scene,
                            ad_requests::AdsScript::firstCall,
                            ad_requests::AdsScript::loadInterstitial,
                            play::GameScript::loadAd,
                            play::GameScript::ads_mode};
  // The upgrades come last, row by row, so the number of fields depends on the table's size, and
  // ApplyStart refuses a record with another number of them.
  for (int r = 0; r < Exchange::upgrades_state.rows; ++r)
    for (int c = 0; c < Exchange::upgrades_state.cols; ++c) f.push_back(Exchange::upgrades_state.at(r, c));
  return f;
}

void Put(std::vector<uint8_t>& out, int64_t v) {
  // Zig-zag puts the sign in the lowest bit, so small negative numbers stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3. 300 becomes 600, written as the bytes 0xD8 0x04: low seven bits first, the
  // top bit set on each byte but the last.
  uint64_t z = (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
  while (z >= 0x80) {
    out.push_back(static_cast<uint8_t>(z | 0x80));
    z >>= 7;
  }
  out.push_back(static_cast<uint8_t>(z));
}

// Fails when the bytes run out or a tenth byte still asks for more; v then keeps its old value,
// though `at` has moved on.
bool Get(const std::vector<uint8_t>& in, size_t& at, int64_t& v) {
  uint64_t z = 0;
  for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
    uint8_t c = in[at++];
    z |= static_cast<uint64_t>(c & 0x7F) << shift;
    if (!(c & 0x80)) {
      // An odd z flips all the bits of its half: 5 gives 2, and then -3.
      v = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
      return true;
    }
  }
  return false;
}

bool InRange(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

}  // namespace

std::vector<uint8_t> CaptureStart() {
  std::vector<uint8_t> out;
  for (int64_t v : Fields()) Put(out, v);
  return out;
}

bool ApplyStart(const std::vector<uint8_t>& bytes) {
  // The count comes from Fields, as the bytes carry only the fields themselves. Too few numbers,
  // bytes left over or another format all refuse the record.
  const size_t count = Fields().size();
  std::vector<int64_t> f;
  size_t at = 0;
  int64_t v = 0;
  while (f.size() < count && Get(bytes, at, v)) f.push_back(v);
  if (f.size() != count || at != bytes.size() || f[0] != kFormat) return false;
  constexpr int64_t kBig = int64_t{1} << 40;
  const bool sane = InRange(f[1], 0, kBig) && InRange(f[5], -1, 1000) && InRange(f[6], 0, kBig) &&
                    InRange(f[7], 1, Exchange::kBallCount) && InRange(f[8], 1, Exchange::kPlayfieldCount) &&
                    InRange(f[9], 1, Exchange::kBorderCount) && InRange(f[10], 0, kBig) && InRange(f[11], 0, kBig);
  // The range is tested first because the cast to 32 bits would drop the higher bits, and another
  // number would be judged finite.
  for (int i : {2, 3, 4})
    if (!InRange(f[i], INT32_MIN, INT32_MAX) || !std::isfinite(std::bit_cast<float>(static_cast<int32_t>(f[i]))))
      return false;
  if (!sane) return false;
  // No refusal comes after this point, so a record is applied whole or not at all. The index
  // starts at 1 to pass over kFormat, and each next() takes one field, so the assignments must
  // keep the order of Fields.
  size_t i = 1;
  auto next = [&] { return f[i++]; };
  auto as_float = [&] { return std::bit_cast<float>(static_cast<int32_t>(next())); };
  Exchange::max_score = next();
  Exchange::ball_coordinate.x = as_float();
  Exchange::ball_coordinate.y = as_float();
  Exchange::ball_coordinate.z = as_float();
  Exchange::life = static_cast<int>(next());
  Exchange::current_score = static_cast<int>(next());
  Exchange::current_ball = static_cast<int>(next());
  Exchange::current_playfield = static_cast<int>(next());
  Exchange::current_border = static_cast<int>(next());
  Exchange::pt = static_cast<int>(next());
  Exchange::total_points = next();
  Exchange::share = static_cast<int>(next());
  Exchange::audio = next() != 0;
  Exchange::last_elife = engine::DateTime::FromUnixMs(next());
  Exchange::last_epts = engine::DateTime::FromUnixMs(next());
  Exchange::AreAdsAvailable = next() != 0;
  Exchange::language = next() ? &Exchange::language_it : &Exchange::language_en;
  Exchange::ads_sec = static_cast<int>(next());
  Exchange::adsLoading = next() != 0;
  ad_requests::AdsScript::banner_mode = static_cast<int>(next());
  ad_requests::AdsScript::loadAdI = next() != 0;
  ad_requests::AdsScript::scene = static_cast<int>(next());
  ad_requests::AdsScript::firstCall = next() != 0;
  ad_requests::AdsScript::loadInterstitial = next() != 0;
  play::GameScript::loadAd = next() != 0;
  play::GameScript::ads_mode = static_cast<int>(next());
  for (int r = 0; r < Exchange::upgrades_state.rows; ++r)
    for (int c = 0; c < Exchange::upgrades_state.cols; ++c)
      Exchange::upgrades_state.at(r, c) = static_cast<int>(next());
  return true;
}

uint32_t CheckValue(engine::Engine& e, bool bodies, const std::vector<uint8_t>& start, uint32_t digest) {
  std::vector<uint8_t> b;
  std::vector<int64_t> fields = Fields();
  // Whether the ad network is still loading a video is its stand-in's timing, begun before
  // the scene: the video's outcome counts where the game uses it.
  fields.erase(fields.begin() + kAdsLoadingField);
  for (int64_t v : fields) Put(b, v);
  const engine::ClockState c = e.clock().State();
  for (int64_t v :
       {c.ticks, c.scene_ticks, c.frames, std::bit_cast<int64_t>(c.time), std::bit_cast<int64_t>(c.scene_time)})
    Put(b, v);
  const engine::InputState in = e.input().State();
  for (float v : {in.pointer.x, in.pointer.y, in.stick.x, in.stick.y}) Put(b, std::bit_cast<int32_t>(v));
  Put(b, in.held);
  for (engine::Key k : in.keys_held) Put(b, static_cast<int>(k));
  // Bodies go in by the scene's order of objects, so two runs agree only if that order is the same
  // and the values match to the last bit.
  if (bodies && e.scene())
    for (engine::Object* o : e.scene()->objects()) {
      engine::RigidBody* body = o->rigidbody();
      if (!body) continue;
      const engine::Vec3 p = o->position();
      const engine::Vec2 v = body->velocity();
      for (float x : {p.x, p.y, o->rotation(), v.x, v.y, body->angularVelocity()}) Put(b, std::bit_cast<int32_t>(x));
    }
  Put(b, digest);
  // Starting the second CRC from the first gives the CRC of the start's bytes followed by b.
  const uLong seed = crc32(0L, start.data(), static_cast<uInt>(start.size()));
  return static_cast<uint32_t>(crc32(seed, b.data(), static_cast<uInt>(b.size())));
}

std::string EncodeSettings(const Settings& s) { return "ads=" + s.ads + ";services=" + (s.services ? "ok" : "fail"); }

bool DecodeSettings(const std::string& text, Settings& out) {
  // Compares the text with the encoding of each of the eight allowed settings, such as
  // "ads=slow;services=fail"; for any other spelling or order `out` stays as it was. A new ad mode
  // must be added to this list.
  for (const char* ads : {"fill", "fail", "slow", "off"})
    for (bool services : {true, false})
      if (text == EncodeSettings({ads, services})) {
        out = {ads, services};
        return true;
      }
  return false;
}

bool VideoLoadingAtStart(const std::vector<uint8_t>& start) {
  size_t at = 0;
  int64_t v = 0;
  // The numbers vary in length, so field 19 is reached only by reading those before it.
  for (size_t i = 0; i <= kAdsLoadingField; ++i)
    if (!Get(start, at, v)) return false;
  return v != 0;
}

bool GameOver() { return Exchange::GameMode == 2; }
bool NewGameAtStart() { return Exchange::ball_coordinate.z == -100 || Exchange::life < 0; }
int64_t Score() { return Exchange::current_score; }
int64_t Lives() { return Exchange::life; }
int64_t PointsEarned() { return Exchange::total_points; }

int64_t PointsAt(const std::vector<uint8_t>& start) {
  size_t at = 0;
  int64_t v = 0;
  // total_points is field 11, counting kFormat as 0.
  for (int i = 0; i <= 11; ++i)
    if (!Get(start, at, v)) return 0;
  return v;
}

}  // namespace game_record
