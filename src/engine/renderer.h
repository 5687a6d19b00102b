#pragma once
// Drawing through SDL's renderer: into a window, or offscreen into a surface with the
// software renderer (headless runs, tests, screenshots). Sprites and texts are drawn in
// depth order, far first. SVG art is rasterised at the size it takes on the screen
// (rounded up to a size step and cached), so it stays crisp at any window size.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/png.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Scene;
class Object;
class Resources;

class Renderer {
 public:
  // window null: offscreen, w x h pixels.
  Renderer(Resources& resources, SDL_Window* window, int w, int h);
  ~Renderer();
  bool ok() const { return renderer_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Offscreen: a new surface of that size. Windowed: reads the drawable size again.
  void Resize(int w, int h);

  void Draw(Scene& scene);
  void Present();
  ImageRGB Capture();
  // A sprite's natural size in world units (its pixels / 100), zero when missing.
  Vec2 SpriteSize(const std::string& path);
  // The size a label takes in world units (before its object's scale).
  Vec2 TextSize(const Object& o);
  SDL_Renderer* sdl() { return renderer_; }

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool opaque = false;
    uint64_t used = 0;
  };
  struct TextCache {
    std::string key;
    Texture tex;
  };
  struct Item {
    Object* object;
    float z;
    int order;
    bool text;
  };
  // exact: rasterise at exactly this size (drawn 1:1, the fastest copy), else at a step.
  Texture* SpriteTexture(const std::string& path, int px_w, int px_h, bool exact);
  TTF_Font* Font(const std::string& path, int px);
  void DrawSprite(Object& o, float ppu);
  void DrawText(Object& o, float ppu);
  void Evict();

  Resources& resources_;
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int width_, height_;
  uint64_t frame_ = 0;
  const Scene* scene_ = nullptr;
  float cam_x_ = 0, cam_y_ = 0;
  std::unordered_map<std::string, Texture> textures_;
  std::unordered_map<std::string, Vec2> natural_;
  std::unordered_map<std::string, bool> is_svg_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::unordered_map<uint64_t, TextCache> texts_;
  std::vector<Item> items_;
  // How long each sprite has kept its drawn size: steady ones get exact-size art.
  struct Steady {
    int w = 0, h = 0;
    int frames = 0;
  };
  std::unordered_map<uint64_t, Steady> steady_;
};

}  // namespace engine
