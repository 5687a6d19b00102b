// Contact sheets of SVG art, rasterised exactly as the game does it (SDL_image).
//
//   g++ -O2 tools/svg_preview.cpp $(pkg-config --cflags --libs sdl2 SDL2_image) -o svg_preview
//   svg_preview OUT.png CELL COLS BG FILE.svg [FILE.svg ...]
//
// CELL is the size of one cell in pixels (0 = each image at its own size, laid out in a
// row-major grid of the largest image). Each image is rasterised straight at the cell's size,
// keeping its aspect ratio, so the sheet shows how the vector art holds up when scaled.
// BG picks the backdrop: "check" (transparency checkerboard), "dark", "light" or "#rrggbb".
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static SDL_Surface* load(const char* path, int cell) {
  if (cell <= 0) return IMG_Load(path);
  SDL_Surface* natural = IMG_Load(path);
  if (!natural) return nullptr;
  int w = natural->w, h = natural->h;
  SDL_FreeSurface(natural);
  double k = std::min(double(cell) / w, double(cell) / h);
  SDL_RWops* rw = SDL_RWFromFile(path, "rb");
  if (!rw) return nullptr;
  return IMG_LoadSizedSVG_RW(rw, std::max(1, int(w * k)), std::max(1, int(h * k)));
}

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s OUT.png CELL COLS BG FILE.svg...\n", argv[0]);
    return 2;
  }
  const char* out = argv[1];
  int cell = std::atoi(argv[2]);
  int cols = std::max(1, std::atoi(argv[3]));
  std::string bg = argv[4];
  SDL_Init(0);
  IMG_Init(IMG_INIT_PNG);

  std::vector<SDL_Surface*> imgs;
  int cw = cell, ch = cell;
  for (int i = 5; i < argc; ++i) {
    SDL_Surface* s = load(argv[i], cell);
    if (!s) {
      std::fprintf(stderr, "%s: %s\n", argv[i], IMG_GetError());
      return 1;
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    imgs.push_back(c);
    if (cell <= 0) {
      cw = std::max(cw, c->w);
      ch = std::max(ch, c->h);
    }
  }
  const int pad = 6;
  int n = int(imgs.size());
  int rows = (n + cols - 1) / cols;
  int W = std::min(n, cols) * (cw + pad) + pad, H = rows * (ch + pad) + pad;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);

  auto rgb = [&](Uint8 r, Uint8 g, Uint8 b) { return SDL_MapRGBA(sheet->format, r, g, b, 255); };
  if (bg == "check") {
    for (int y = 0; y < H; y += 16)
      for (int x = 0; x < W; x += 16) {
        SDL_Rect r{x, y, 16, 16};
        bool odd = ((x / 16) + (y / 16)) & 1;
        SDL_FillRect(sheet, &r, odd ? rgb(150, 150, 160) : rgb(105, 105, 118));
      }
  } else {
    Uint8 r = 20, g = 28, b = 48;
    if (bg == "light") r = g = b = 225;
    if (bg.size() == 7 && bg[0] == '#') {
      unsigned v = std::strtoul(bg.c_str() + 1, nullptr, 16);
      r = v >> 16, g = (v >> 8) & 255, b = v & 255;
    }
    SDL_FillRect(sheet, nullptr, rgb(r, g, b));
  }
  for (int i = 0; i < n; ++i) {
    SDL_Surface* s = imgs[i];
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{pad + (i % cols) * (cw + pad) + (cw - s->w) / 2, pad + (i / cols) * (ch + pad) + (ch - s->h) / 2, s->w,
                 s->h};
    SDL_BlitSurface(s, nullptr, sheet, &dst);
    SDL_FreeSurface(s);
  }
  if (IMG_SavePNG(sheet, out) != 0) {
    std::fprintf(stderr, "%s: %s\n", out, IMG_GetError());
    return 1;
  }
  SDL_FreeSurface(sheet);
  IMG_Quit();
  SDL_Quit();
  return 0;
}
