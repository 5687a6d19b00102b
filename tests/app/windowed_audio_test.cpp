// The game in a window, heard: the real binary on a virtual display (Xvfb), its sound
// card SDL's file driver, which keeps every sample the mixer sends out. A scripted start
// (the play button, then a throw from the keys) must be heard: the click of the button,
// the game's music, and the ball's bounce, found in the recording by the shape of its
// sound.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_fixture.h"

namespace {

namespace fs = std::filesystem;
using app_test::AppTest;

// The mixer's output: 44100 frames a second, two channels of 16 bits (the game asks for it).
constexpr int kRate = 44100;
// Compared at a quarter of the rate: the sounds' shapes hold, the search costs a sixteenth.
constexpr int kStep = 4;

// Mono at kRate / kStep: each kStep frames of both channels averaged.
std::vector<float> Reduced(const std::vector<int16_t>& samples, int channels) {
  std::vector<float> out;
  const size_t frames = samples.size() / channels;
  for (size_t f = 0; f + kStep <= frames; f += kStep) {
    float sum = 0;
    for (size_t k = f; k < f + kStep; ++k)
      for (int c = 0; c < channels; ++c) sum += samples[k * channels + c];
    out.push_back(sum / (kStep * channels));
  }
  return out;
}

std::vector<int16_t> Samples(const std::string& bytes, size_t from = 0) {
  std::vector<int16_t> out((bytes.size() - from) / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[from + 2 * i]) |
                                  static_cast<uint8_t>(bytes[from + 2 * i + 1]) << 8);
  return out;
}

// A sound of the game's (OGG Vorbis: what tools/gen_sound.py writes), decoded by the
// mixer the game plays it with, as mono 16-bit samples at kRate.
std::vector<float> Sound(const std::string& name) {
  const std::string path = (fs::path(SLINGHOOPS_ASSETS) / "audio" / (name + ".ogg")).string();
  std::vector<float> out;
  // Decoded only: the mixer's output goes nowhere, whatever sound card the machine has.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(kRate, AUDIO_S16LSB, 1, 1024) != 0) {
    ADD_FAILURE() << "no mixer to decode " << name << ": " << SDL_GetError();
    return out;
  }
  if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) {
    out = Reduced(Samples(std::string(reinterpret_cast<const char*>(chunk->abuf), chunk->alen)), 1);
    Mix_FreeChunk(chunk);
  } else {
    ADD_FAILURE() << name << ": " << Mix_GetError();
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return out;
}

// How closely some stretch of the recording has the sound's shape, whatever its
// loudness: the best normalised correlation over every place (1: the sound alone).
float BestMatch(const std::vector<float>& recording, const std::vector<float>& sound) {
  if (sound.empty() || recording.size() < sound.size()) return 0;
  double sound_energy = 0;
  for (float s : sound) sound_energy += double(s) * s;
  double window = 0;
  for (size_t i = 0; i < sound.size(); ++i) window += double(recording[i]) * recording[i];
  float best = 0;
  for (size_t at = 0; at + sound.size() <= recording.size(); ++at) {
    if (at > 0) {
      window += double(recording[at + sound.size() - 1]) * recording[at + sound.size() - 1];
      window -= double(recording[at - 1]) * recording[at - 1];
    }
    if (window < 1e3 * sound.size()) continue;  // near silence
    double dot = 0;
    for (size_t i = 0; i < sound.size(); ++i) dot += double(recording[at + i]) * sound[i];
    best = std::max(best, static_cast<float>(dot / std::sqrt(window * sound_energy)));
  }
  return best;
}

// The share of tenths of a second, from `from` on, that are heard (not near silence).
float HeardShare(const std::vector<float>& recording, size_t from) {
  const size_t tenth = kRate / kStep / 10;
  int heard = 0, all = 0;
  for (size_t at = from; at + tenth <= recording.size(); at += tenth, ++all) {
    double energy = 0;
    for (size_t i = at; i < at + tenth; ++i) energy += double(recording[i]) * recording[i];
    if (std::sqrt(energy / tenth) > 100) ++heard;
  }
  return all ? static_cast<float>(heard) / all : 0;
}

TEST_F(AppTest, AWindowedRunIsHeardTheButtonTheMusicAndTheBall) {
  ASSERT_EQ(std::system("command -v xvfb-run >/dev/null && command -v Xvfb >/dev/null && command -v xauth >/dev/null"),
            0)
      << "a windowed run needs Xvfb: bash tools/setup.sh installs xvfb and xauth";
  const fs::path recording = scratch_ / "sound.raw", log = scratch_ / "run.log", out = scratch_ / "run.out";
  // The play button; in the game the space bar shows the aim and throws.
  std::ofstream(scratch_ / "input.txt") << "60 tap play_button\n150 key space\n160 key space\n";
  // The display's libraries (D-Bus, the GL driver loaded and let go at run time) keep
  // memory to the end, which the leak checker cannot tell from the game's: it is off for
  // this run alone (the headless runs check the same code for leaks); the checks of memory
  // errors stay on.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string no_leak_check = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
  const std::string command = "env -u SDL_VIDEODRIVER ASAN_OPTIONS='" + no_leak_check +
                              "' SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + recording.string() +
                              "' xvfb-run -a -s '-screen 0 1280x720x24' '" + SLINGHOOPS_BINARY +
                              "' --frames 400 --lang en --input '" + (scratch_ / "input.txt").string() + "' --log '" +
                              log.string() + "' --data-dir '" + Data().string() + "' --cache-dir '" +
                              (scratch_ / "cache").string() + "' > '" + out.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << test_support::ReadText(out);
  const std::string ran = test_support::ReadText(log);
  EXPECT_THAT(ran, ::testing::HasSubstr("video: x11"));
  EXPECT_THAT(ran, ::testing::HasSubstr("scene: Game"));

  const std::vector<float> heard = Reduced(Samples(test_support::ReadText(recording)), 2);
  ASSERT_GT(heard.size(), size_t{kRate / kStep * 2}) << "less than two seconds of sound";
  // The menu has no music: the first sound is the button's click, then the game's music
  // plays on to the end.
  size_t first = 0;
  while (first < heard.size() && std::abs(heard[first]) < 50) ++first;
  ASSERT_LT(first, heard.size()) << "nothing was heard";
  EXPECT_GT(BestMatch({heard.begin() + first, heard.begin() + std::min(heard.size(), first + kRate / kStep / 4)},
                      Sound("click")),
            0.9f);
  EXPECT_GT(HeardShare(heard, first + kRate / kStep), 0.9f);
  // The thrown ball bounces (the sound found nearly whole: about 0.98 where it plays over
  // the music), and the buzzer of a lost last life, never played, is not found (about 0.3).
  EXPECT_GT(BestMatch(heard, Sound("bounce")), 0.8f);
  EXPECT_LT(BestMatch(heard, Sound("buzzer")), 0.5f);
}

}  // namespace
