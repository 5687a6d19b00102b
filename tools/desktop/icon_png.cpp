// The desktop's icon sizes from the game's SVG icon, rasterised as the game draws its art
// (SDL_image), with its transparency:
//
//   icon_png ICON.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[2]) < 16 || std::atoi(argv[2]) > 1024) {
    std::fprintf(stderr, "usage: icon_png ICON.svg SIZE OUT.png (SIZE from 16 to 1024)\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* picture = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
  if (in) SDL_RWclose(in);
  int code = 0;
  if (!picture || picture->w != size || picture->h != size) {
    std::fprintf(stderr, "icon_png: cannot rasterise %s at %d px: %s\n", argv[1], size, SDL_GetError());
    code = 1;
  } else if (IMG_SavePNG(picture, argv[3]) != 0) {
    std::fprintf(stderr, "icon_png: cannot write %s: %s\n", argv[3], SDL_GetError());
    code = 1;
  }
  if (picture) SDL_FreeSurface(picture);
  IMG_Quit();
  SDL_Quit();
  return code;
}
