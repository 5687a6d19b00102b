#pragma once
// Sound through SDL_mixer, loaded with the first device. Without an audio device (headless
// runs, tests) the sources keep their state, nothing is heard and SDL_mixer is not loaded.
#include <map>
#include <string>

struct Mix_Chunk;

namespace engine {

struct Mixer;

class AudioSource;
class Resources;

class Audio {
 public:
  Audio(Resources& resources, bool device);
  ~Audio();
  bool has_device() const { return device_; }
  void Play(AudioSource& s);
  void Pause(AudioSource& s);
  void Stop(AudioSource& s);
  bool IsPlaying(const AudioSource& s) const;
  // Sources die with their scene: silence everything.
  void StopAll();

 private:
  Mix_Chunk* Chunk(const std::string& path);
  Resources& resources_;
  const Mixer* mix_ = nullptr;  // SDL_mixer's functions, while a device is open
  bool device_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<int, const AudioSource*> channel_owner_;
};

// The audio of the running application (null before the engine starts).
Audio* audio_system();

}  // namespace engine
