#pragma once
// Sound through SDL_mixer, loaded with the first device. Without an audio device (headless
// runs, tests) the sources keep their state, nothing is heard and SDL_mixer is not loaded.
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

struct Mixer;

class AudioSource;
class Resources;

class Audio {
 public:
  // A device `later`: none until OpenDevice (the engine opens its sound after its first
  // frame, which the device's making would hold up).
  Audio(Resources& resources, bool device, bool later = false);
  ~Audio();
  bool has_device() const { return device_; }
  // Opens the device put off; what was asked to play meanwhile and still is starts then.
  void OpenDevice();
  // A source that goes away is not started later.
  void Forget(const AudioSource& s);
  void Play(AudioSource& s);
  void Pause(AudioSource& s);
  void Stop(AudioSource& s);
  bool IsPlaying(const AudioSource& s) const;
  // Sources die with their scene: silence everything.
  void StopAll();

 private:
  Mix_Chunk* Chunk(const std::string& path);
  bool Open();
  Resources& resources_;
  const Mixer* mix_ = nullptr;  // SDL_mixer's functions, while a device is open
  bool device_;
  bool later_ = false;
  std::vector<AudioSource*> waiting_;  // played before the device put off was opened
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<int, const AudioSource*> channel_owner_;
};

// The audio of the running application (null before the engine starts).
Audio* audio_system();

}  // namespace engine
