#pragma once
// Our own blend of a picture with an alpha channel over 32-bit pixels, for 1:1 copies on
// the software renderer, whose own blit spends most of a frame on art that slides over a
// still backdrop. It gives the very bytes SDL's blit gives on this machine: SDL blends by
// one of two rules (the one of its x86 build, and the portable one), and the rule in use
// is found by blending a table of pixels both ways (FindBlendRule); where neither matches,
// SDL blends as before. Four pixels at a time with SSE2, else pixel by pixel. A plain
// (unblended) 1:1 copy is done by row copies where they give SDL's bytes too.
#include <cstdint>
#include <optional>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;

namespace engine {

enum class BlendRule {
  None,     // SDL's blit is neither rule below: leave the blending to it
  Shifted,  // each channel (s * a >> 8) + (d * (255 - a) >> 8); alpha's own term s_a * 255 >> 8
  Stepped,  // each channel d + ((s - d) * a >> 8), red and blue side by side in one word
};

// The rule SDL's blit follows for an ARGB8888 picture blended onto pixels of that format.
BlendRule FindBlendRule(uint32_t dst_format);

enum class CopyRule {
  None,     // SDL's copy is neither below: leave it to SDL
  Same,     // the pixels as they are
  NoAlpha,  // the colours, the alpha byte cleared (onto a format without alpha)
};

// How SDL's blit copies an ARGB8888 picture, unblended, onto pixels of that format.
CopyRule FindCopyRule(uint32_t dst_format);

// Copies w x h ARGB8888 pixels onto dst by the rule.
void CopyPixels(CopyRule rule, const uint32_t* src, int src_pitch, uint32_t* dst, int dst_pitch, int w, int h);

// Blends w x h ARGB8888 pixels over dst (the pitches in bytes) by the rule. An alpha of 0
// leaves the pixel, 255 copies it whole, as SDL's blit does.
void BlendPixels(BlendRule rule, const uint32_t* src, int src_pitch, uint32_t* dst, int dst_pitch, int w, int h);

// Blends w x h pixels of dst as BlendPixels would blend a picture all of that colour over
// them, faster.
void BlendColour(BlendRule rule, uint32_t colour, uint32_t* dst, int dst_pitch, int w, int h);

// Copies the part of a texture (null: all of it) as SDL_RenderCopyF(renderer, texture,
// part, &dst) would, straight into screen, the pixels the software renderer draws into,
// clipped as it clips (its viewport and clip rectangle), after what it has queued: blended
// by the blend rule in the blend mode, else plainly by the copy rule. Only an ARGB8888
// streaming texture with no tint, copied 1:1; false where SDL must draw it (nothing is
// drawn then). one_colour: every pixel of the part is that colour (a dim), blended as such.
bool CopyOneToOne(SDL_Renderer* renderer, SDL_Surface* screen, BlendRule blend, CopyRule copy, SDL_Texture* texture,
                  const SDL_Rect* part, const SDL_FRect& dst, std::optional<uint32_t> one_colour = std::nullopt);

}  // namespace engine
