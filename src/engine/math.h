#pragma once
// Small value types shared by the engine and the game: vectors and colours; and the maths
// functions the game's state is computed with.
#include <cmath>
#include <cstdint>
#include <string>

#include "musl_math.h"

namespace engine {

// Sine, cosine, arc tangent, hypotenuse, logarithm, power and exponential with the same
// bits in every build: the C library's own (std::sin and the like) round their own way on
// the desktop and in the page, and a replay recorded on one must play alike on the other.
// Everything the game's state or its physics depends on computes with these (Box2D's
// rotations do too).
inline float Sin(float x) { return musl_sinf(x); }
inline float Cos(float x) { return musl_cosf(x); }
inline float Atan2(float y, float x) { return musl_atan2f(y, x); }
inline float Hypot(float x, float y) { return musl_hypotf(x, y); }
inline float Ln(float x) { return musl_logf(x); }
inline float Pow(float x, float y) { return musl_powf(x, y); }
inline float Exp(float x) { return musl_expf(x); }
inline double Sin(double x) { return musl_sin(x); }
inline double Cos(double x) { return musl_cos(x); }
inline double Hypot(double x, double y) { return musl_hypot(x, y); }

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3, Vec3) = default;
  Vec2 xy() const { return {x, y}; }
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
};

// "(x.x, y.y, z.z)": a vector as the game's log lines write it, one decimal each.
std::string ToString(Vec3 v);

// An 8-bit colour. Converting a channel k to a float colour and back gives k exactly.
struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(Color32, Color32) = default;
};

// A colour as four floats from 0 to 1, as the game sets it.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  Color() = default;
  Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
  // Truncates each channel to a byte, as the game's fades expect.
  Color32 ToBytes() const;
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
