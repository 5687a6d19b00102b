#pragma once
// Whether the build may start helper threads. The browser's build has none: work meant
// for a helper is done on the calling thread.
namespace engine {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHelperThreads = false;
#else
inline constexpr bool kHelperThreads = true;
#endif
}  // namespace engine
