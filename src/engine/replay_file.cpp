/*
 * Turns a Replay into bytes and back, and gathers a segment's items while a game is recorded.
 * SegmentWriter collects items into start, frames and tail. Encode writes the header, the segments
 * and a closing CRC through Out, with FrameEncoder packing each segment's frames into tokens.
 * Decode checks size, magic, version and CRC, then reads through In, which stops at the first
 * error, and gives each token stream to DecodeFrames. FrameEncoder and DecodeFrames keep the same
 * running state, the last pointer position and the current frame length, so a change to how one
 * updates it must be made in the other.
 */
#include "engine/replay_file.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace engine::replay {

namespace {

constexpr uint8_t kMagic[4] = {'S', 'H', 'R', 'P'};

// These values are the bytes of the file. Frame-ending tokens are recognised by range, so their
// places matter as much as their values: everything from kSmallMove up is a move, and 0x60 to 0x7F
// is refused as unknown.
enum Token : uint8_t {
  kRunFirst = 0x00,
  kRunLast = 0x3F,
  kJitterFirst = 0x40,
  kJitterZero = 0x48,
  kJitterLast = 0x4F,
  kSetLength = 0x50,
  kDown = 0x51,
  kUp = 0x52,
  kMove = 0x53,
  kKey = 0x54,
  kKeyDown = 0x55,
  kKeyUp = 0x56,
  kStick = 0x57,
  kWheel = 0x58,
  kPause = 0x59,
  kResume = 0x5A,
  kResize = 0x5B,
  kNow = 0x5C,
  kCheck = 0x5D,
  kQuit = 0x5E,
  kStarted = 0x5F,
  kSmallMove = 0x80,
};
// Five is the largest reach that fits: 11 by 11 steps make 121 codes, 0x80 to 0xF8, while a reach
// of six would need 169 codes and only 128 are left above 0x80.
constexpr int kSmallReach = 5;  // whole pixels each way of a one-byte move
// The held keys are stored as one bit each in a single byte, so this count cannot pass 8 without
// changing the format.
constexpr int kKeys = 7;        // engine::Key's values

// Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. The right shift of a negative number gives all ones, which flips the bits.
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

class Out {
 public:
  std::vector<uint8_t> bytes;
  void U8(uint8_t v) { bytes.push_back(v); }
  // Seven bits to a byte, lowest first, with the top bit set on all but the last. 300 becomes AC
  // 02: the low seven bits 2C with the top bit, then 300 >> 7 = 2.
  void V(uint64_t v) {
    while (v >= 0x80) {
      bytes.push_back(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    bytes.push_back(static_cast<uint8_t>(v));
  }
  void Z(int64_t v) { V(ZigZag(v)); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // The bits are stored rather than a rounded text or fixed-point form, so the float comes back
  // exactly.
  void F(float f) { U32(std::bit_cast<uint32_t>(f)); }
  void D(double d) { U64(std::bit_cast<uint64_t>(d)); }
  void Bytes(std::span<const uint8_t> b) {
    V(b.size());
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
};

// Reads with every bound checked; the first failure sticks, naming the byte.
class In {
 public:
  In(std::span<const uint8_t> b, size_t base) : b_(b), base_(base) {}
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  bool done() const { return at_ >= b_.size(); }
  size_t at() const { return base_ + at_; }
  // Keeps the first message only, because later failures merely follow from it. The position is
  // that of the read cursor, which is why the range checks move at_ back to the start of the value
  // before they call this.
  void Fail(const std::string& what) {
    if (error_.empty()) error_ = "byte " + std::to_string(at()) + ": " + what;
  }
  // After a failure this returns 0 without moving, so callers may read several values in a row and
  // test ok() once, as long as they do not act on the values before that.
  uint8_t U8() {
    if (!ok()) return 0;
    if (at_ >= b_.size()) {
      Fail("the file ends early");
      return 0;
    }
    return b_[at_++];
  }
  uint64_t V() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t c = U8();
      if (!ok()) return 0;
      // Nine bytes have given 63 bits by now, so the tenth may add only one more. A larger value,
      // or a continuation bit, would overflow 64 bits.
      if (shift == 63 && c > 1) break;
      v |= static_cast<uint64_t>(c & 0x7F) << shift;
      if (!(c & 0x80)) {
        // One way to write each number: no trailing zero groups.
        if (c == 0 && shift > 0) Fail("a number is written longer than it needs");
        return v;
      }
    }
    Fail("a number too large");
    return 0;
  }
  // A number from 0 to most.
  uint64_t V(uint64_t most, const char* what) {
    size_t start = at_;
    uint64_t v = V();
    if (ok() && v > most) {
      at_ = start;
      Fail(std::string(what) + " out of range (" + std::to_string(v) + ")");
    }
    return v;
  }
  int64_t Z(int64_t most, const char* what) {
    size_t start = at_;
    int64_t v = UnZigZag(V());
    if (ok() && (v > most || v < -most)) {
      at_ = start;
      Fail(std::string(what) + " out of range (" + std::to_string(v) + ")");
    }
    return v;
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
    return v;
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(U8()) << (8 * i);
    return v;
  }
  // A finite float within `most` of 0.
  float F(float most, const char* what) {
    size_t start = at_;
    float f = std::bit_cast<float>(U32());
    // Written as a negated comparison because NaN compares false with everything: f > most would
    // let it through, while this refuses it. D() uses the same form.
    if (ok() && !(std::fabs(f) <= most)) {
      at_ = start;
      Fail(std::string(what) + " is no number within range");
    }
    return f;
  }
  double D(double least, double most, const char* what) {
    size_t start = at_;
    double d = std::bit_cast<double>(U64());
    if (ok() && !(d >= least && d <= most)) {
      at_ = start;
      Fail(std::string(what) + " is no number within range");
    }
    return d;
  }
  std::span<const uint8_t> Bytes(size_t most, const char* what) {
    size_t n = V(most, what);
    if (!ok()) return {};
    // Compares with what is left instead of adding n to at_, so the sum cannot overflow. The span
    // returned points into the caller's buffer and owns nothing.
    if (n > b_.size() - at_) {
      Fail(std::string(what) + ": the file ends early");
      return {};
    }
    auto s = b_.subspan(at_, n);
    at_ += n;
    return s;
  }

 private:
  std::span<const uint8_t> b_;
  // Where this reader's span begins in the whole file. It lets a nested reader over one segment's
  // frames report file offsets.
  size_t base_;
  size_t at_ = 0;
  std::string error_;
};

// A pointer coordinate: a whole 16th of a pixel from the last one's, or the float itself.
int64_t Sixteenths(float v) { return std::llround(static_cast<double>(v) * 16); }
// True when v lies exactly on the 16th grid: 10.5 does, 0.1 does not. The size limit comes first,
// so NaN, infinities and huge values never reach llround.
bool WholeSixteenths(float v) { return std::fabs(v) < 1e6f && static_cast<double>(Sixteenths(v)) == v * 16.0; }

// The lowest bit tells the two forms apart. From 10 to 10.5 is 8 sixteenths, zig-zagged to 16 and
// shifted to 32, a single byte. A position off the grid keeps its 32 float bits and sets the
// lowest bit, taking up to five bytes.
void PutCoordinate(Out& o, float v, float& last) {
  if (WholeSixteenths(v)) o.V(ZigZag(Sixteenths(v) - Sixteenths(last)) << 1);
  else o.V((static_cast<uint64_t>(std::bit_cast<uint32_t>(v)) << 1) | 1);
  last = v;
}

// Undoes PutCoordinate: 32 is even, 32 >> 1 = 16 unfolds to 8, and 160 + 8 sixteenths is 10.5.
// Sets last only on success.
float GetCoordinate(In& in, float& last) {
  uint64_t v = in.V();
  if (!in.ok()) return 0;
  float f;
  if (v & 1) {
    if ((v >> 1) > 0xFFFFFFFFull) {
      in.Fail("a pointer position out of range");
      return 0;
    }
    f = std::bit_cast<float>(static_cast<uint32_t>(v >> 1));
  } else {
    int64_t d = UnZigZag(v >> 1);
    // Bounds the step before it is added to the last position, so the sum stays far from the
    // limits of int64_t.
    if (d > (int64_t{1} << 40) || d < -(int64_t{1} << 40)) {
      in.Fail("a pointer move out of range");
      return 0;
    }
    f = static_cast<float>(static_cast<double>(Sixteenths(last) + d) / 16);
  }
  // Covers both forms, and by the negated comparison also refuses a NaN given as raw bits.
  if (!(std::fabs(f) <= kFarthestScriptedPixels)) {
    in.Fail("a pointer position out of range");
    return 0;
  }
  last = f;
  return f;
}

// Whether the pointer moved by whole pixels within the one-byte move's reach.
bool SmallMove(const InputEvent& e, Vec2 last, int& code) {
  if (e.kind != InputEvent::Kind::Pointer || e.action != PointerAction::Move) return false;
  if (!WholeSixteenths(e.screen.x) || !WholeSixteenths(e.screen.y)) return false;
  int64_t dx = Sixteenths(e.screen.x) - Sixteenths(last.x), dy = Sixteenths(e.screen.y) - Sixteenths(last.y);
  // The step must be whole pixels, not the position: from 10.5 to 12.5 is 32 sixteenths and
  // qualifies.
  if (dx % 16 || dy % 16) return false;
  dx /= 16;
  dy /= 16;
  if (std::abs(dx) > kSmallReach || std::abs(dy) > kSmallReach) return false;
  // Numbers the steps row by row. A move of (1, 3) is (1 + 5) * 11 + 3 + 5 = 74, written as byte
  // 0xCA; DecodeFrames gets 1 and 3 back from 74 / 11 = 6 and 74 % 11 = 8, less 5 each.
  code = static_cast<int>((dx + kSmallReach) * (2 * kSmallReach + 1) + dy + kSmallReach);
  return true;
}

class FrameEncoder {
 public:
  explicit FrameEncoder(Out& o) : o_(o) {}

  void Items(const std::vector<Item>& items) {
    for (const Item& i : items) PutItem(i);
  }

  // Picks the shortest form for a frame. Equal lengths gather in run_ and are written later by
  // Flush; a one-off change of up to 8 units down or 7 up takes one jitter byte; anything else
  // sets a new length. With a length of 100, frames of 103, 103, 103 become jitter +3, then
  // "length 103" and a run of two.
  void PutFrame(const Frame& f) {
    int code = 0;
    if (f.items.size() == 1 && f.units == length_ && SmallMove(f.items[0].event, last_, code)) {
      Flush();
      o_.U8(static_cast<uint8_t>(kSmallMove + code));
      last_ = f.items[0].event.screen;
      previous_units_ = f.units;
      return;
    }
    // A run still waiting belongs to earlier frames. Since a run token hands the items before it
    // to its first frame, writing these items first would move them back in time.
    if (!f.items.empty()) Flush();
    Items(f.items);
    if (f.units == length_) {
      if (!f.items.empty()) Flush();
      ++run_;
      if (run_ == kRunLast - kRunFirst + 1) Flush();
    } else {
      Flush();
      const int64_t d = f.units - length_;
      // Jitter leaves length_ as it is, so the frames after it can return to the old run. A second
      // frame in a row with the same odd length fails the last test and makes that length the
      // current one.
      if (d != 0 && d >= kJitterFirst - kJitterZero && d <= kJitterLast - kJitterZero && previous_units_ != f.units) {
        o_.U8(static_cast<uint8_t>(kJitterZero + d));
      } else {
        o_.U8(kSetLength);
        o_.V(static_cast<uint64_t>(f.units));
        length_ = f.units;
        // Setting the length ends no frame, so this frame is counted as the first of a new run and
        // the next Flush writes it.
        run_ = 1;
      }
    }
    previous_units_ = f.units;
  }

  // Writes the waiting run as one byte holding its count less one, so 1 to 64 frames are 0x00 to
  // 0x3F. With nothing waiting it does nothing, so it may be called freely.
  void Flush() {
    if (run_ > 0) o_.U8(static_cast<uint8_t>(kRunFirst + run_ - 1));
    run_ = 0;
  }

 private:
  void PutItem(const Item& i) {
    switch (i.kind) {
      case Item::Kind::kInput: PutInput(i.event); break;
      case Item::Kind::kPause: o_.U8(kPause); break;
      case Item::Kind::kResume: o_.U8(kResume); break;
      case Item::Kind::kResize:
        o_.U8(kResize);
        o_.V(static_cast<uint64_t>(i.width));
        o_.V(static_cast<uint64_t>(i.height));
        break;
      case Item::Kind::kNow:
        o_.U8(kNow);
        o_.Z(i.value);
        break;
      case Item::Kind::kCheck:
        o_.U8(kCheck);
        o_.U32(static_cast<uint32_t>(i.value));
        break;
      case Item::Kind::kQuit: o_.U8(kQuit); break;
    }
  }

  void PutInput(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
      case K::Pointer:
        o_.U8(e.action == PointerAction::Down ? kDown : e.action == PointerAction::Up ? kUp : kMove);
        PutCoordinate(o_, e.screen.x, last_.x);
        PutCoordinate(o_, e.screen.y, last_.y);
        break;
      case K::Key:
      case K::KeyDown:
      case K::KeyUp:
        o_.U8(e.kind == K::Key ? kKey : e.kind == K::KeyDown ? kKeyDown : kKeyUp);
        o_.U8(static_cast<uint8_t>(e.key));
        // Read back as a variable-length number, which is the same single byte as long as the key
        // is below 0x80.
        break;
      case K::Stick:
        o_.U8(kStick);
        o_.F(e.stick.x);
        o_.F(e.stick.y);
        break;
      case K::Wheel:
        o_.U8(kWheel);
        o_.F(e.wheel);
        break;
    }
  }

  Out& o_;
  // The pointer after the last event written. It carries over from the start items into the frames
  // and on to the tail, as last does in DecodeFrames.
  Vec2 last_;
  int64_t length_ = 0;
  // The length of the frame before, jitter included. It begins at -1, which no real length equals,
  // so the first frame is never taken for a repeat.
  int64_t previous_units_ = -1;
  int run_ = 0;
};

// Reads a segment's tokens into its start, frames and tail.
void DecodeFrames(In& in, Segment& s) {
  Vec2 last;
  int64_t length = 0;
  bool started = false;
  std::vector<Item> items;
  // Ends count frames of one length and gives the items gathered so far to the first. The others
  // are empty, which matches how PutFrame extends a run only with frames that have no items.
  auto end_frames = [&](int64_t units, int count) {
    if (!started) {
      in.Fail("a frame before the scene began");
      return;
    }
    for (int i = 0; i < count; ++i) {
      s.frames.push_back({units, {}});
      if (i == 0) s.frames.back().items = std::move(items);
    }
    items.clear();
  };
  auto add_input = [&](InputEvent e) { items.push_back({Item::Kind::kInput, e}); };
  while (in.ok() && !in.done()) {
    const uint8_t t = in.U8();
    if (t >= kSmallMove) {
      const int code = t - kSmallMove, span = 2 * kSmallReach + 1;
      InputEvent e;
      e.action = PointerAction::Move;
      const float dx = static_cast<float>(code / span - kSmallReach),
                  dy = static_cast<float>(code % span - kSmallReach);
      e.screen = {static_cast<float>((Sixteenths(last.x) + 16 * static_cast<int64_t>(dx)) / 16.0),
                  static_cast<float>((Sixteenths(last.y) + 16 * static_cast<int64_t>(dy)) / 16.0)};
      // This path does not go through GetCoordinate, and a chain of small steps could walk past
      // the limit, so the position is checked here too.
      if (!(std::fabs(e.screen.x) <= kFarthestScriptedPixels && std::fabs(e.screen.y) <= kFarthestScriptedPixels)) {
        in.Fail("a pointer position out of range");
        return;
      }
      last = e.screen;
      add_input(e);
      end_frames(length, 1);
      continue;
    }
    if (t <= kRunLast) {
      end_frames(length, t - kRunFirst + 1);
      continue;
    }
    if (t >= kJitterFirst && t <= kJitterLast) {
      const int64_t units = length + (t - kJitterZero);
      // A jitter of zero is refused because a run of one already says the same. The sum is checked
      // as well, since a small current length could go below 0 and a large one above the limit.
      if (t == kJitterZero || units < 0 || units > kMostFrameUnits) {
        in.Fail("a frame's length out of range");
        return;
      }
      end_frames(units, 1);
      continue;
    }
    switch (t) {
      // Changes only the current length; the items gathered so far wait for the token that ends
      // their frame.
      case kSetLength: length = static_cast<int64_t>(in.V(kMostFrameUnits, "a frame's length")); break;
      case kDown:
      case kUp:
      case kMove: {
        InputEvent e;
        e.action = t == kDown ? PointerAction::Down : t == kUp ? PointerAction::Up : PointerAction::Move;
        e.screen.x = GetCoordinate(in, last.x);
        e.screen.y = GetCoordinate(in, last.y);
        add_input(e);
        break;
      }
      case kKey:
      case kKeyDown:
      case kKeyUp: {
        InputEvent e;
        e.kind = t == kKey       ? InputEvent::Kind::Key
                 : t == kKeyDown ? InputEvent::Kind::KeyDown
                                 : InputEvent::Kind::KeyUp;
        e.key = static_cast<Key>(in.V(kKeys - 1, "a key"));
        add_input(e);
        break;
      }
      case kStick: {
        InputEvent e;
        e.kind = InputEvent::Kind::Stick;
        e.stick.x = in.F(2, "the stick");
        e.stick.y = in.F(2, "the stick");
        add_input(e);
        break;
      }
      case kWheel: {
        InputEvent e;
        e.kind = InputEvent::Kind::Wheel;
        e.wheel = in.F(kMostScriptedNotches, "the wheel");
        add_input(e);
        break;
      }
      case kPause: items.push_back({Item::Kind::kPause}); break;
      case kResume: items.push_back({Item::Kind::kResume}); break;
      case kResize: {
        Item i{Item::Kind::kResize};
        i.width = static_cast<int>(in.V(kMostScreenSide, "a screen's width"));
        i.height = static_cast<int>(in.V(kMostScreenSide, "a screen's height"));
        if (in.ok() && (i.width == 0 || i.height == 0)) in.Fail("a screen of no size");
        items.push_back(i);
        break;
      }
      case kNow: {
        Item i{Item::Kind::kNow};
        i.value = in.Z(int64_t{1} << 50, "a date");
        items.push_back(i);
        break;
      }
      case kCheck: {
        Item i{Item::Kind::kCheck};
        i.value = in.U32();
        items.push_back(i);
        break;
      }
      case kQuit: items.push_back({Item::Kind::kQuit}); break;
      // Splits the items gathered before the first frame from those of the frames. It must come
      // exactly once, and end_frames refuses a frame before it.
      case kStarted:
        if (started) {
          in.Fail("the scene began twice");
          return;
        }
        started = true;
        s.start = std::move(items);
        items.clear();
        break;
      default: in.Fail("an unknown token " + std::to_string(t)); return;
    }
  }
  if (!in.ok()) return;
  if (!started) {
    in.Fail("the scene never began");
    return;
  }
  // Items still here have no frame to be applied in. Date readings, check values and a quit may
  // follow the last frame; the other kinds may not.
  for (const Item& i : items)
    if (i.kind == Item::Kind::kInput || i.kind == Item::Kind::kResize || i.kind == Item::Kind::kPause ||
        i.kind == Item::Kind::kResume) {
      in.Fail("input after the last frame");
      return;
    }
  s.tail = std::move(items);
}

uint32_t Crc(std::span<const uint8_t> b) {
  return static_cast<uint32_t>(crc32(0L, b.data(), static_cast<uInt>(b.size())));
}

}  // namespace

bool operator==(const Item& a, const Item& b) {
  // Width, height and value are compared for every kind, but the event only for input, and then
  // only the fields its kind uses.
  if (a.kind != b.kind || a.width != b.width || a.height != b.height || a.value != b.value) return false;
  if (a.kind != Item::Kind::kInput) return true;
  const InputEvent &x = a.event, &y = b.event;
  if (x.kind != y.kind) return false;
  switch (x.kind) {
    case InputEvent::Kind::Pointer: return x.action == y.action && x.screen == y.screen;
    case InputEvent::Kind::Key:
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: return x.key == y.key;
    case InputEvent::Kind::Stick: return x.stick == y.stick;
    case InputEvent::Kind::Wheel: return x.wheel == y.wheel;
  }
  return false;
}

// Continues the CRC from seed, so digesting one list and then another gives the same result as
// digesting both joined. Frame lengths and boundaries do not enter it. The order of the fields and
// the numbers of the enums do, so changing either makes old check values stop matching.
uint32_t Digest(uint32_t seed, const std::vector<Item>& items) {
  Out o;
  for (const Item& i : items) {
    // A check value is made from this digest, so it cannot be part of it.
    if (i.kind == Item::Kind::kCheck) continue;
    o.U8(static_cast<uint8_t>(i.kind));
    o.U8(static_cast<uint8_t>(i.event.kind));
    o.U8(static_cast<uint8_t>(i.event.action));
    o.U8(static_cast<uint8_t>(i.event.key));
    for (float f : {i.event.screen.x, i.event.screen.y, i.event.wheel, i.event.stick.x, i.event.stick.y}) o.F(f);
    o.V(static_cast<uint64_t>(i.width));
    o.V(static_cast<uint64_t>(i.height));
    o.Z(i.value);
  }
  // (zlib's CRC of no bytes at a null address is its start value, not the seed.)
  if (o.bytes.empty()) return seed;
  return static_cast<uint32_t>(crc32(seed, o.bytes.data(), static_cast<uInt>(o.bytes.size())));
}

// Checks no ranges. Values cast to unsigned must not be negative: -1 would turn into a huge number
// that Decode refuses.
std::vector<uint8_t> Encode(const Replay& r) {
  Out o;
  o.bytes.assign(kMagic, kMagic + 4);
  o.U8(kVersion);
  o.Bytes({reinterpret_cast<const uint8_t*>(r.settings.data()), r.settings.size()});
  o.Z(r.summary.score);
  o.Z(r.summary.lives);
  o.Z(r.summary.points);
  o.U8(static_cast<uint8_t>(r.summary.outcome));
  o.V(static_cast<uint64_t>(r.summary.started_unix_ms));
  o.V(r.segments.size());
  for (const Segment& s : r.segments) {
    o.Bytes(s.start_state);
    o.D(s.clock.fixed_dt);
    o.V(static_cast<uint64_t>(s.clock.ticks));
    o.V(static_cast<uint64_t>(s.clock.scene_ticks));
    o.D(s.clock.time);
    o.D(s.clock.scene_time);
    o.V(static_cast<uint64_t>(s.clock.frames));
    o.V(static_cast<uint64_t>(s.clock.start_unix_ms));
    o.V(static_cast<uint64_t>(s.clock.start_tick));
    o.V(static_cast<uint64_t>(s.width));
    o.V(static_cast<uint64_t>(s.height));
    o.F(s.input.pointer.x);
    o.F(s.input.pointer.y);
    o.U8(s.input.held ? 1 : 0);
    uint8_t keys = 0;
    // One bit for each key, so keys 0 and 3 give 0x09. Order and repeats in keys_held are lost,
    // and Decode returns the keys in ascending order.
    for (Key k : s.input.keys_held) keys |= static_cast<uint8_t>(1u << static_cast<int>(k));
    o.U8(keys);
    o.F(s.input.stick.x);
    o.F(s.input.stick.y);
    o.U8(static_cast<uint8_t>(s.ending));
    // The tokens go to a buffer of their own because their byte length has to be written before
    // them. A new encoder for each segment starts from the same state as DecodeFrames does.
    Out frames;
    FrameEncoder enc(frames);
    enc.Items(s.start);
    frames.U8(kStarted);
    for (const Frame& f : s.frames) enc.PutFrame(f);
    // The last run must be out before the tail, or the tail's items would be read as belonging to
    // that run's first frame.
    enc.Flush();
    enc.Items(s.tail);
    o.Bytes(frames.bytes);
  }
  // The CRC is computed before its own four bytes are added, so it covers everything ahead of it.
  o.U32(Crc(o.bytes));
  return o.bytes;
}

bool Decode(std::span<const uint8_t> bytes, Replay& out, std::string& error) {
  // Clears out first, but a later failure can leave it partly filled, so use it only when this
  // returns true.
  out = Replay{};
  if (bytes.size() > kMostFileBytes) {
    error = "the file is larger than a replay can be";
    return false;
  }
  // Nine bytes are the least that hold the magic, the version and the CRC, which keeps the fixed
  // offsets and the subtractions below within the file.
  if (bytes.size() < 9 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
    error = "byte 0: not a replay";
    return false;
  }
  // Tested before the CRC, so a file of another version is reported as that and not as damaged.
  if (bytes[4] != kVersion) {
    error = "byte 4: a replay of version " + std::to_string(bytes[4]) + ", this game reads version " +
            std::to_string(kVersion);
    return false;
  }
  const size_t body = bytes.size() - 4;
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(bytes[body + i]) << (8 * i);
  if (stored != Crc(bytes.first(body))) {
    error = "byte " + std::to_string(body) + ": the check sum does not match: the file is damaged";
    return false;
  }
  // Leaves out the five bytes already read and the CRC at the end. The base of 5 keeps error
  // positions relative to the whole file.
  In in(bytes.subspan(5, body - 5), 5);
  auto settings = in.Bytes(kMostSettingsBytes, "the settings");
  out.settings.assign(settings.begin(), settings.end());
  constexpr int64_t kMostCount = int64_t{1} << 40;
  out.summary.score = in.Z(kMostCount, "the score");
  out.summary.lives = in.Z(kMostCount, "the lives");
  out.summary.points = in.Z(kMostCount, "the points");
  const uint8_t outcome = in.U8();
  if (in.ok() && outcome > static_cast<uint8_t>(Outcome::kAbandoned)) in.Fail("an unknown outcome");
  out.summary.outcome = static_cast<Outcome>(outcome);
  out.summary.started_unix_ms = static_cast<int64_t>(in.V(uint64_t{1} << 50, "the start's date"));
  const size_t segments = in.V(kMostSegments, "the number of segments");
  if (in.ok() && segments == 0) in.Fail("a replay of no segment");
  for (size_t n = 0; n < segments && in.ok(); ++n) {
    Segment s;
    auto state = in.Bytes(kMostStateBytes, "the start state");
    s.start_state.assign(state.begin(), state.end());
    constexpr double kMostSeconds = 1e12;
    constexpr uint64_t kMostTicks = uint64_t{1} << 50;
    s.clock.fixed_dt = in.D(0, 1, "the frames' fixed length");
    s.clock.ticks = static_cast<int64_t>(in.V(kMostTicks, "the clock's ticks"));
    s.clock.scene_ticks = static_cast<int64_t>(in.V(kMostTicks, "the scene's ticks"));
    s.clock.time = in.D(0, kMostSeconds, "the clock's time");
    s.clock.scene_time = in.D(0, kMostSeconds, "the scene's time");
    s.clock.frames = static_cast<int64_t>(in.V(kMostTicks, "the frame count"));
    s.clock.start_unix_ms = static_cast<int64_t>(in.V(kMostTicks, "the clock's start date"));
    s.clock.start_tick = static_cast<int64_t>(in.V(0x7fffffff, "the clock's start tick"));
    s.width = static_cast<int>(in.V(kMostScreenSide, "the screen's width"));
    s.height = static_cast<int>(in.V(kMostScreenSide, "the screen's height"));
    if (in.ok() && (s.width == 0 || s.height == 0)) in.Fail("a screen of no size");
    s.input.pointer.x = in.F(kFarthestScriptedPixels, "the pointer");
    s.input.pointer.y = in.F(kFarthestScriptedPixels, "the pointer");
    const uint8_t held = in.U8();
    if (in.ok() && held > 1) in.Fail("the pointer is neither held nor free");
    s.input.held = held == 1;
    const uint8_t keys = in.U8();
    if (in.ok() && keys >= (1u << kKeys)) in.Fail("an unknown key held");
    for (int k = 0; k < kKeys; ++k)
      if (keys & (1u << k)) s.input.keys_held.push_back(static_cast<Key>(k));
    s.input.stick.x = in.F(1, "the stick");
    s.input.stick.y = in.F(1, "the stick");
    const uint8_t ending = in.U8();
    if (in.ok() && ending > static_cast<uint8_t>(Ending::kCut)) in.Fail("an unknown ending");
    s.ending = static_cast<Ending>(ending);
    auto frames = in.Bytes(kMostFileBytes, "the frames");
    if (!in.ok()) break;
    // The reader has just passed the frames, so stepping back by their size gives their offset in
    // the file. Errors stay in this second reader and have to be copied out separately.
    In fin(frames, in.at() - frames.size());
    DecodeFrames(fin, s);
    if (!fin.ok()) {
      error = fin.error();
      return false;
    }
    out.segments.push_back(std::move(s));
  }
  // Bytes left over fail the file even though its CRC matched.
  if (in.ok() && !in.done()) in.Fail("more after the last segment");
  if (!in.ok()) {
    error = in.error();
    return false;
  }
  return true;
}

// Joins only neighbouring moves: move, move, down, move keeps the second move, the down and the
// last move. A frame of moves alone thus holds one item, which is what the one-byte form needs.
void SegmentWriter::Add(const Item& item) {
  // Moves in one frame: only the last one before anything else counts.
  if (!pending_.empty() && item.kind == Item::Kind::kInput && item.event.kind == InputEvent::Kind::Pointer &&
      item.event.action == PointerAction::Move) {
    Item& last = pending_.back();
    if (last.kind == Item::Kind::kInput && last.event.kind == InputEvent::Kind::Pointer &&
        last.event.action == PointerAction::Move) {
      last = item;
      return;
    }
  }
  pending_.push_back(item);
}

// Call it once, after the scene is built and before the first EndFrame, so that the items of the
// building do not land in a frame.
void SegmentWriter::Started() {
  segment_.start = std::move(pending_);
  pending_.clear();
  started_ = true;
}

void SegmentWriter::Finish() {
  segment_.tail = std::move(pending_);
  pending_.clear();
}

// Takes the waiting items even when there are none, so quiet frames are recorded too. Decode
// accepts units from 0 to kMostFrameUnits.
void SegmentWriter::EndFrame(int64_t units) {
  segment_.frames.push_back({units, std::move(pending_)});
  // A moved-from vector is valid but its contents are unspecified, so it is cleared before the
  // next frame uses it.
  pending_.clear();
}

}  // namespace engine::replay
