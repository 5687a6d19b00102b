// The floor for a still screen in a window: a bare program of the same library (SDL2)
// that opens a window with the renderer the game asks for and presents one texture over
// and over, held to 120 frames a second as the game's window is, until it is told to end.
//
//   bench_bare_window [WIDTH HEIGHT]
#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace {
volatile std::sig_atomic_t ended = 0;
void End(int) { ended = 1; }
}  // namespace

int main(int argc, char** argv) {
  const int w = argc > 2 ? std::atoi(argv[1]) : 1280, h = argc > 2 ? std::atoi(argv[2]) : 720;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::signal(SIGTERM, End);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 3;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  if (!window) return 3;
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) return 3;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  const auto frame = std::chrono::microseconds(1000000 / 120);
  while (!ended) {
    auto begun = std::chrono::steady_clock::now();
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
      if (ev.type == SDL_QUIT) ended = 1;
    SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_RenderPresent(r);
    std::this_thread::sleep_until(begun + frame);
  }
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
