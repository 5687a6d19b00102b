#pragma once
// The page's screen: the game drawn by the software renderer into pixels of its own (the
// layout the desktop's software renderer draws in), put on the page's canvas through its
// 2D context, only where they changed. A browser without a GPU spends most of a second
// creating a WebGL context, and draws it on the processor all the same.
#ifdef __EMSCRIPTEN__
struct SDL_Surface;
struct SDL_Rect;

namespace engine {

// Whether the page draws through WebGL instead (its address says ?renderer=webgl): the
// way it drew before, kept to compare the two.
bool PageDrawsWithWebGl();

// Puts that part of the screen's pixels (ARGB8888, the canvas's size) on the canvas.
void ShowOnCanvas(const SDL_Surface& screen, const SDL_Rect& part);

}  // namespace engine
#endif
