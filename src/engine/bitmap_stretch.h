#pragma once
// Our own linear stretch of a 32-bit picture, for a bitmap stretched once to the size it is
// drawn at on the software renderer (a menu's shade spread over the whole screen): SDL's
// spends three blends on every pixel, this one blends each row's columns once and then one
// blend a pixel (by the rule that rounds once: each source row along once, then one blend
// between two rows a pixel, four pixels at a time), for the very bytes SDL's gives. SDL stretches by one of two rules
// (its SSE2 build's, which rounds once, and the portable one, which rounds after each of the two blends); the rule in
// use is found by stretching a table of pixels both ways (FindStretchRule); where neither matches, SDL stretches as
// before.
struct SDL_Surface;

namespace engine {

enum class StretchRule {
  None,       // SDL's stretch is neither rule below: leave it to SDL
  Rounded,    // down the columns, rounded down to bytes, then along the row
  Unrounded,  // down the columns kept to 1/128ths, along the row, then rounded down once
};

// The rule SDL's linear stretch follows here, found once.
StretchRule FindStretchRule();

// `from` stretched over the whole of `to` (both ARGB8888; `from` at least 2 x 2), by `rule`.
// False where it leaves the stretch to SDL (no rule, or a picture it does not take).
bool StretchLinear(const SDL_Surface* from, SDL_Surface* to, StretchRule rule);

}  // namespace engine
