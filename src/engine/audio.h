#pragma once
// Sound through SDL_mixer. Without an audio device (headless runs, tests) the sources
// keep their state and nothing is heard.
#include <map>
#include <string>

struct Mix_Chunk;

namespace engine {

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
  bool device_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<int, const AudioSource*> channel_owner_;
};

// The audio of the running application (null before the engine starts).
Audio* audio_system();

}  // namespace engine
