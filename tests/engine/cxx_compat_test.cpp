// The browser build's stand-in for the shortest float text writes what the standard
// library writes: the save's texts and the printed save read the same in both builds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/cxx_compat.h"

namespace {

template <typename T>
void ExpectSameAsStandard(T v) {
  char want[64], got[64];
  auto w = std::to_chars(want, want + sizeof want, v);
  auto g = engine::cxx_compat::ShortestToChars(got, got + sizeof got, v);
  ASSERT_EQ(g.ec, std::errc());
  EXPECT_EQ(std::string(got, g.ptr), std::string(want, w.ptr)) << "bits of " << want;
}

TEST(CxxCompat, ShortestFloatTextAsTheStandard) {
  const float inf = std::numeric_limits<float>::infinity();
  // Fixed against scientific and their ties, the ends of the range, signs, infinities.
  for (float v :
       {0.f,  -0.f, 1.f,  0.1f,  0.3f,   1.125f, -2.5f, 12.5f, 100.f,         123456.f, 1234567.f,       12345678.f,
        1e5f, 1e7f, 1e9f, 1e10f, 0.001f, 1e-4f,  1e-5f, 1e-7f, 3.4028235e38f, 1e-45f,   1.17549435e-38f, inf,
        -inf})
    ExpectSameAsStandard(v);
  // Every kind of bit pattern, and prices and distances with two places.
  std::mt19937 random(16);
  for (int i = 0; i < 200000; ++i) {
    uint32_t bits = random();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (v == v) ExpectSameAsStandard(v);
  }
  for (int i = 0; i < 20000; ++i) ExpectSameAsStandard(static_cast<float>(random() % 1000000) / 100.0f);
}

TEST(CxxCompat, ShortestDoubleTextAsTheStandard) {
  for (double v : {0.0, 0.1, 1.0 / 3, 1e21, 1e-9, 123456789.125, -4.5e300, 5e-324}) ExpectSameAsStandard(v);
  std::mt19937_64 random(16);
  for (int i = 0; i < 50000; ++i) {
    uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (v == v) ExpectSameAsStandard(v);
  }
}

TEST(CxxCompat, TooSmallABufferIsRefused) {
  char text[3];
  auto r = engine::cxx_compat::ShortestToChars(text, text + sizeof text, 1.125f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, text + sizeof text);
}

}  // namespace
