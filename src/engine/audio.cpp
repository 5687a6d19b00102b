#include "engine/audio.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/components.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

namespace {
Audio* current = nullptr;
}

Audio* audio_system() { return current; }

void AudioSource::Play() {
  ++play_count_;
  paused_ = false;
  if (current) current->Play(*this);
}
void AudioSource::Pause() {
  paused_ = true;
  if (current) current->Pause(*this);
}
void AudioSource::Stop() {
  paused_ = false;
  if (current) current->Stop(*this);
}
bool AudioSource::isPlaying() const {
  if (current && current->has_device()) return current->IsPlaying(*this);
  return play_count_ > 0 && !paused_ && channel == -2;
}

AudioSource::~AudioSource() {
  if (current) current->Forget(*this);
}

Audio::Audio(Resources& resources, bool device, bool later) : resources_(resources), device_(false) {
  if (device && later) later_ = true;
  else if (device) Open();
  current = this;
}

bool Audio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
    Mix_AllocateChannels(32);
    device_ = true;
  } else {
    Debug(std::string("audio: no device (") + SDL_GetError() + ")");
  }
  return device_;
}

void Audio::OpenDevice() {
  if (!later_) return;
  later_ = false;
  std::vector<AudioSource*> waiting;
  waiting.swap(waiting_);
  if (!Open()) return;
  for (AudioSource* s : waiting) Play(*s);
}

void Audio::Forget(const AudioSource& s) { std::erase(waiting_, &s); }

Audio::~Audio() {
  if (current == this) current = nullptr;
  if (device_) {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
}

Mix_Chunk* Audio::Chunk(const std::string& path) {
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  if (const auto* bytes = resources_.Bytes(path)) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    chunk = Mix_LoadWAV_RW(rw, 1);
  }
  if (!chunk) resources_.ReportBroken(path, "error: no sound '" + path + "'", false);
  chunks_[path] = chunk;
  return chunk;
}

void Audio::Play(AudioSource& s) {
  if (!device_) {
    s.channel = -2;  // "playing" without a device
    if (later_ && std::find(waiting_.begin(), waiting_.end(), &s) == waiting_.end()) waiting_.push_back(&s);
    return;
  }
  if (s.channel >= 0 && channel_owner_[s.channel] == &s && Mix_Paused(s.channel)) {
    Mix_Volume(s.channel, static_cast<int>(s.volume * MIX_MAX_VOLUME));
    Mix_Resume(s.channel);
    return;
  }
  if (s.channel >= 0 && channel_owner_[s.channel] == &s) Mix_HaltChannel(s.channel);
  Mix_Chunk* chunk = s.clip.empty() ? nullptr : Chunk(s.clip);
  if (!chunk) return;
  int ch = Mix_PlayChannel(-1, chunk, s.loop ? -1 : 0);
  if (ch < 0) return;
  Mix_Volume(ch, static_cast<int>(s.volume * MIX_MAX_VOLUME));
  s.channel = ch;
  channel_owner_[ch] = &s;
}

void Audio::Pause(AudioSource& s) {
  Forget(s);
  if (device_ && s.channel >= 0 && channel_owner_[s.channel] == &s) Mix_Pause(s.channel);
}

void Audio::Stop(AudioSource& s) {
  Forget(s);
  if (device_ && s.channel >= 0 && channel_owner_[s.channel] == &s) Mix_HaltChannel(s.channel);
  s.channel = -1;
}

bool Audio::IsPlaying(const AudioSource& s) const {
  if (s.channel < 0) return false;
  auto it = channel_owner_.find(s.channel);
  return it != channel_owner_.end() && it->second == &s && Mix_Playing(s.channel) && !Mix_Paused(s.channel);
}

void Audio::StopAll() {
  waiting_.clear();
  if (device_) Mix_HaltChannel(-1);
  channel_owner_.clear();
}

}  // namespace engine
