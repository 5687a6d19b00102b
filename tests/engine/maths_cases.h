/*
 * Each table row pairs a function and its arguments with the expected result as raw bits, so the
 * comparison is exact. Mismatches walks the float table and then the double table, handing each
 * row to Check, which calls the row's function and adds a printable line to a shared vector when
 * the result differs. An empty vector means that every row agreed. Nothing here needs a test
 * framework, so the caller decides how to report the lines.
 */
#pragma once
// Arguments of the game's maths functions (engine/math.h) and the bits each must give, in
// every build: ordinary values, values where a C library's own version rounds the other
// way (0.095 for the sine, 0.796 for the cosine, 0.242 / 1.5 for the arc tangent, 0.004 /
// 2.5 for the hypotenuse...), and the edges: signed zeros, subnormals, infinities, NaN,
// overflow and underflow, angles past a full turn and far past it. The desktop's test
// (maths_test.cpp) and the page's check (tools/web/maths_check.cpp) run the same table.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/math.h"

namespace maths_cases {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kInfD = std::numeric_limits<double>::infinity();
constexpr double kNaND = std::numeric_limits<double>::quiet_NaN();
// Any NaN: its sign and payload are the processor's, not the function's.
constexpr uint64_t kNaNBits = ~uint64_t{0};

// The wrappers give every function the same two-argument shape, so that one pointer type in Case
// fits them all. Functions of one argument ignore the second, for which their rows pass 0.
inline float Sinf(float x, float) { return engine::Sin(x); }
inline float Cosf(float x, float) { return engine::Cos(x); }
// The order is y, then x, so an atan2 row's x field holds y and its y field holds x: the row 1, 0
// points straight up and expects pi / 2.
inline float Atan2f(float y, float x) { return engine::Atan2(y, x); }
inline float Hypotf(float x, float y) { return engine::Hypot(x, y); }
inline float Lnf(float x, float) { return engine::Ln(x); }
inline float Powf(float x, float y) { return engine::Pow(x, y); }
inline float Expf(float x, float) { return engine::Exp(x); }
inline double Sind(double x, double) { return engine::Sin(x); }
inline double Cosd(double x, double) { return engine::Cos(x); }
inline double Hypotd(double x, double y) { return engine::Hypot(x, y); }

// Real is float or double, and one row type serves both tables.
template <typename Real>
struct Case {
  // Printed in a mismatch, and also compared by Check to tell whether the function takes two
  // arguments, so its spelling matters.
  const char* function;
  Real (*call)(Real, Real);
  Real x, y;
  uint64_t bits;
};

// A float's pattern sits in the low 32 bits with zeros above, as Bits returns it: hypot(3, 4) is
// 5, 0x40a00000. Several rows come in pairs on either side of a limit. 2 to the power -149 is the
// smallest subnormal, while -150 is exactly half of it and rounds to zero; exp is still finite at
// 88.72283 and infinite at the next row.
inline const Case<float> kFloatCases[] = {
    {"sin", Sinf, 0.0f, 0.0f, 0x00000000},
    {"sin", Sinf, -0.0f, 0.0f, 0x80000000},
    {"sin", Sinf, 1e-40f, 0.0f, 0x000116c2},
    {"sin", Sinf, 0.0001f, 0.0f, 0x38d1b717},
    {"sin", Sinf, 0.0950000063f, 0.0f, 0x3dc2447a},
    {"sin", Sinf, 0.5f, 0.0f, 0x3ef57744},
    {"sin", Sinf, -2.0f, 0.0f, 0xbf68c7b7},
    {"sin", Sinf, 3.14159274f, 0.0f, 0xb3bbbd2e},
    {"sin", Sinf, 4.0f, 0.0f, 0xbf41bdcf},
    {"sin", Sinf, -5.5f, 0.0f, 0x3f349e4a},
    {"sin", Sinf, 100.0f, 0.0f, 0xbf01a12e},
    {"sin", Sinf, 1e30f, 0.0f, 0xbf4a89b0},
    {"sin", Sinf, kInf, 0.0f, kNaNBits},
    {"sin", Sinf, kNaN, 0.0f, kNaNBits},
    {"cos", Cosf, 0.0f, 0.0f, 0x3f800000},
    {"cos", Cosf, 1e-40f, 0.0f, 0x3f800000},
    {"cos", Cosf, 0.796000063f, 0.0f, 0x3f33170e},
    {"cos", Cosf, 1.57079637f, 0.0f, 0xb33bbd2e},
    {"cos", Cosf, -3.0f, 0.0f, 0xbf7d7026},
    {"cos", Cosf, 5.0f, 0.0f, 0x3e913c2c},
    {"cos", Cosf, 7.5f, 0.0f, 0x3eb17a2f},
    {"cos", Cosf, 1e6f, 0.0f, 0x3f6fcefd},
    {"cos", Cosf, -kInf, 0.0f, kNaNBits},
    {"atan2", Atan2f, 0.0f, 0.0f, 0x00000000},
    {"atan2", Atan2f, -0.0f, -1.0f, 0xc0490fdb},
    {"atan2", Atan2f, 0.0f, -0.0f, 0x40490fdb},
    {"atan2", Atan2f, 1.0f, 0.0f, 0x3fc90fdb},
    {"atan2", Atan2f, -1.0f, -0.0f, 0xbfc90fdb},
    {"atan2", Atan2f, kInf, kInf, 0x3f490fdb},
    {"atan2", Atan2f, -kInf, -kInf, 0xc016cbe4},
    {"atan2", Atan2f, 1.0f, kInf, 0x00000000},
    {"atan2", Atan2f, 1.0f, -kInf, 0x40490fdb},
    {"atan2", Atan2f, 0.242000014f, 1.5f, 0x3e23cb42},
    {"atan2", Atan2f, -3.0f, -4.0f, 0xc01fe0bc},
    {"atan2", Atan2f, 1e-30f, 1e30f, 0x00000000},
    {"atan2", Atan2f, kNaN, 1.0f, kNaNBits},
    {"hypot", Hypotf, 3.0f, 4.0f, 0x40a00000},
    {"hypot", Hypotf, -0.0f, 0.0f, 0x00000000},
    {"hypot", Hypotf, 0.00400000019f, 2.5f, 0x4020000e},
    {"hypot", Hypotf, 1e30f, 1e30f, 0x718ecc90},
    {"hypot", Hypotf, 1e-30f, 2e-30f, 0x0e356950},
    {"hypot", Hypotf, 1e-45f, 0.0f, 0x00000001},
    {"hypot", Hypotf, kNaN, kInf, 0x7f800000},
    {"hypot", Hypotf, -kInf, kNaN, 0x7f800000},
    {"hypot", Hypotf, kNaN, 1.0f, kNaNBits},
    {"hypot", Hypotf, 3e38f, 3e38f, 0x7f800000},
    {"log", Lnf, 1.0f, 0.0f, 0x00000000},
    {"log", Lnf, 0.0f, 0.0f, 0xff800000},
    {"log", Lnf, -0.0f, 0.0f, 0xff800000},
    {"log", Lnf, -1.0f, 0.0f, kNaNBits},
    {"log", Lnf, 2.0f, 0.0f, 0x3f317218},
    {"log", Lnf, 0.125f, 0.0f, 0xc0051592},
    {"log", Lnf, 1.00000012f, 0.0f, 0x33ffffff},
    {"log", Lnf, 1e-40f, 0.0f, 0xc2b834f2},
    {"log", Lnf, 3.40282347e38f, 0.0f, 0x42b17218},
    {"log", Lnf, kInf, 0.0f, 0x7f800000},
    {"pow", Powf, 1.06f, 12.0f, 0x4000c7ce},
    {"pow", Powf, 2.0f, 0.5f, 0x3fb504f3},
    {"pow", Powf, -8.0f, 0.333333343f, kNaNBits},
    {"pow", Powf, -2.0f, 3.0f, 0xc1000000},
    {"pow", Powf, 0.0f, -1.0f, 0x7f800000},
    {"pow", Powf, -0.0f, -3.0f, 0xff800000},
    {"pow", Powf, kNaN, 0.0f, 0x3f800000},
    {"pow", Powf, 1.0f, kNaN, 0x3f800000},
    {"pow", Powf, 10.0f, 38.5f, 0x7f6de741},
    {"pow", Powf, 2.0f, -149.0f, 0x00000001},
    {"pow", Powf, 2.0f, -150.0f, 0x00000000},
    {"pow", Powf, -kInf, -1.0f, 0x80000000},
    {"pow", Powf, 0.5f, kInf, 0x00000000},
    {"exp", Expf, 0.0f, 0.0f, 0x3f800000},
    {"exp", Expf, 1.0f, 0.0f, 0x402df854},
    {"exp", Expf, -1.0f, 0.0f, 0x3ebc5ab2},
    {"exp", Expf, 88.72283f, 0.0f, 0x7f7fff84},
    {"exp", Expf, 88.7228394f, 0.0f, 0x7f800000},
    {"exp", Expf, -87.3365479f, 0.0f, 0x007fffe6},
    {"exp", Expf, -103.0f, 0.0f, 0x00000001},
    {"exp", Expf, -104.0f, 0.0f, 0x00000000},
    {"exp", Expf, 1e-10f, 0.0f, 0x3f800000},
    {"exp", Expf, -kInf, 0.0f, 0x00000000},
    {"exp", Expf, kNaN, 0.0f, kNaNBits},
};

// Here the patterns use all 64 bits. The hypot rows at 1e300 expect a finite result although the
// square of either argument would overflow a double.
inline const Case<double> kDoubleCases[] = {
    {"sin", Sind, 0.0, 0.0, 0x0000000000000000},
    {"sin", Sind, 0.117, 0.0, 0x3fbde23ae6d763c7},
    {"sin", Sind, 3.0, 0.0, 0x3fc210386db6d55b},
    {"sin", Sind, 1e22, 0.0, 0xbfeb453ab76bf397},
    {"sin", Sind, -1e300, 0.0, 0x3fea2c16b010e385},
    {"sin", Sind, kInfD, 0.0, kNaNBits},
    {"cos", Cosd, 0.0, 0.0, 0x3ff0000000000000},
    {"cos", Cosd, 0.24, 0.0, 0x3fef1533606b4659},
    {"cos", Cosd, 1.5707963267948966, 0.0, 0x3c91a62633145c07},
    {"cos", Cosd, -10.0, 0.0, 0xbfead9ac890c6b1f},
    {"cos", Cosd, 1e22, 0.0, 0x3fe0be2cef01c8f4},
    {"hypot", Hypotd, 3.0, 4.0, 0x4014000000000000},
    {"hypot", Hypotd, 0.003, 2.5, 0x40040000f19781be},
    {"hypot", Hypotd, 1e300, 1e300, 0x7e40e4d50f99b211},
    {"hypot", Hypotd, 1e-310, 1e-310, 0x00001a088b6bf34f},
    {"hypot", Hypotd, kInfD, kNaND, 0x7ff0000000000000},
    {"hypot", Hypotd, kNaND, 1.0, kNaNBits},
};

// Copies the bytes with memcpy, since reading a float through an integer pointer is undefined
// behaviour.
template <typename Real>
uint64_t Bits(Real r) {
  // The other branch reads eight bytes from r, so Real must not be any type smaller than that
  // except a four-byte one.
  if constexpr (sizeof(Real) == 4) {
    uint32_t b;
    std::memcpy(&b, &r, sizeof b);
    return b;
  } else {
    uint64_t b;
    std::memcpy(&b, &r, sizeof b);
    return b;
  }
}

template <typename Real>
void Check(const Case<Real>& c, std::vector<std::string>& wrong) {
  const Real r = c.call(c.x, c.y);
  // A row marked kNaNBits takes any NaN. All others compare patterns rather than values, because
  // == would call -0 and +0 equal and the table tells them apart.
  if (c.bits == kNaNBits ? std::isnan(r) : Bits(r) == c.bits) return;
  // Two doubles in %a form take about 50 characters and the whole line well under 200; snprintf
  // would cut a longer text rather than overrun.
  char args[80], line[200];
  // A new function of two arguments must be named here too, or its mismatches will print only the
  // first.
  const bool two = std::strcmp(c.function, "atan2") == 0 || std::strcmp(c.function, "hypot") == 0 ||
                   std::strcmp(c.function, "pow") == 0;
  if (two) {
    // %a prints the exact value in hexadecimal, so the arguments can be copied back without
    // rounding. Widening a float to double changes nothing.
    std::snprintf(args, sizeof args, "%a, %a", static_cast<double>(c.x), static_cast<double>(c.y));
  } else {
    std::snprintf(args, sizeof args, "%a", static_cast<double>(c.x));
  }
  // The casts match %llx on platforms where uint64_t is unsigned long. A row expecting NaN shows
  // its wanted bits as sixteen f's.
  std::snprintf(line, sizeof line, "%s(%s) = %a (bits %llx), not bits %llx", c.function, args, static_cast<double>(r),
                static_cast<unsigned long long>(Bits(r)), static_cast<unsigned long long>(c.bits));
  wrong.push_back(line);
}

// A line for every case whose result is not the table's.
inline std::vector<std::string> Mismatches() {
  std::vector<std::string> wrong;
  // Check never stops the loop, so one run reports all the differing rows together.
  for (const auto& c : kFloatCases) Check(c, wrong);
  for (const auto& c : kDoubleCases) Check(c, wrong);
  return wrong;
}

}  // namespace maths_cases
