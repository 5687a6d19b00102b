// The floor for the game's start-up: a bare program of the same libraries (SDL2 with
// SDL2_image, SDL2_ttf and SDL2_mixer, and Box2D) that does the least a game does before
// its first frame: opens the screen (offscreen with --headless, else a window) and, in a
// window, the sound device, as the game does; makes a physics world, rasterises one SVG,
// renders one label, draws them, presents (printing when, as the game logs it) and quits.
// Its window's renderer is the one the game's takes: a GPU's where the machine has one,
// else SDL's software renderer drawing into the window's own pixels (a GL that rasterises
// on the processor is not taken; the game drops it too).
//
//   bench_bare_start [--headless] [--size WxH] SVG FONT
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// As the game tells it: Linux's render nodes or NVIDIA's own device.
bool HasGpu() {
  std::error_code ec;
  return std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidia0", ec);
}

// A GL that rasterises on the processor, which the game drops for the software renderer.
bool GlWithoutGpu(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = get ? reinterpret_cast<const char*>(get(0x1F01)) : nullptr;  // GL_RENDERER
  return name &&
         (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software Rasterizer"));
}

}  // namespace

int main(int argc, char** argv) {
  int at = 1;
  const bool headless = argc > at && std::strcmp(argv[at], "--headless") == 0;
  at += headless;
  int w = 1280, h = 720;
  if (argc > at + 1 && std::strcmp(argv[at], "--size") == 0) {
    if (std::sscanf(argv[at + 1], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return 2;
    at += 2;
  }
  if (argc < at + 2) {
    std::fprintf(stderr, "usage: bench_bare_start [--headless] [--size WxH] SVG FONT\n");
    return 2;
  }
  const char* svg = argv[at];
  const char* font = argv[at + 1];
  SDL_Window* window = nullptr;
  SDL_Surface* screen = nullptr;
  SDL_Renderer* r = nullptr;
  if (headless) {
    screen = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    r = SDL_CreateSoftwareRenderer(screen);
  } else {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 3;
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    if (!window) return 3;
    if (HasGpu())
      r = SDL_CreateRenderer(window, -1,
                             SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (r && GlWithoutGpu(r)) {
      SDL_DestroyRenderer(r);
      r = nullptr;
    }
    if (!r) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (!r) return 3;
  // A game with sound links the sound library, which loads with the program either way;
  // a window opens the device, as the game's does.
  const SDL_version* mixer = Mix_Linked_Version();
  const bool sound = !headless && mixer && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                     Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();
  b2World world(b2Vec2(0, -9.81f));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  world.CreateBody(&def);
  world.Step(0.02f, 8, 3);

  SDL_Surface* art = IMG_LoadSizedSVG_RW(SDL_RWFromFile(svg, "rb"), 61, 61);
  TTF_Font* f = TTF_OpenFont(font, 40);
  SDL_Surface* label = f ? TTF_RenderUTF8_Blended(f, "0", SDL_Color{255, 255, 255, 255}) : nullptr;
  if (!art || !label) return 4;
  SDL_Texture* ta = SDL_CreateTextureFromSurface(r, art);
  SDL_Texture* tl = SDL_CreateTextureFromSurface(r, label);
  SDL_RenderClear(r);
  SDL_Rect da{600, 300, art->w, art->h}, dl{100, 30, label->w, label->h};
  SDL_RenderCopy(r, ta, nullptr, &da);
  SDL_RenderCopy(r, tl, nullptr, &dl);
  SDL_RenderPresent(r);
  // As the game logs it: when the frame reached the screen, on the monotonic clock.
  std::printf("first frame: presented at %.6f\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
  std::fflush(stdout);

  SDL_DestroyTexture(ta);
  SDL_DestroyTexture(tl);
  SDL_FreeSurface(art);
  SDL_FreeSurface(label);
  TTF_CloseFont(f);
  SDL_DestroyRenderer(r);
  if (screen) SDL_FreeSurface(screen);
  if (window) SDL_DestroyWindow(window);
  if (sound) Mix_CloseAudio();
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return 0;
}
