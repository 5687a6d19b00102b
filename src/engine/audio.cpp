/*
 * Plays the clips of AudioSource objects through SDL_mixer, or just keeps their state when there
 * is no device. A source's calls go through `current` to the Audio object built last, which keeps
 * loaded chunks by path and notes which source was given each mixer channel. A source's channel is
 * a mixer channel from 0 up, -1 after Stop, or -2 when it counts as playing with no device. Mixer
 * channels are reused, so a source's number means something only while channel_owner_ still names
 * that source.
 */
#include "engine/audio.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "engine/components.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

// The SDL_mixer functions the engine calls, each under its own name.
// clang-format off
#define ENGINE_MIXER_FUNCTIONS(F) \
  F(OpenAudio) F(CloseAudio) F(AllocateChannels) F(LoadWAV_RW) F(FreeChunk) F(PlayChannel) \
  F(HaltChannel) F(Pause) F(Resume) F(Paused) F(Playing) F(Volume)
// clang-format on

struct Mixer {
// decltype takes the type without calling for the symbol, so these fields alone need no link to
// SDL_mixer.
#define ENGINE_MIXER_FIELD(name) decltype(&Mix_##name) name = nullptr;
  ENGINE_MIXER_FUNCTIONS(ENGINE_MIXER_FIELD)
#undef ENGINE_MIXER_FIELD
};

namespace {

Audio* current = nullptr;

// SDL_mixer, loaded when a sound device is first opened: on the desktop it brings the
// decoders and synthesisers it links (a few MiB of a process's memory), which a run without
// sound (headless, tests) never maps. The page links it. Null, with the reason, when the
// library or one of its functions is missing.
const Mixer* LoadMixer(std::string& error) {
  static Mixer mixer;
  static std::string why;
  // Tried once a process: a failure and its reason are kept for later calls. The library is not
  // closed, as the pointers lead into it.
  static const bool loaded = [] {
#ifdef __EMSCRIPTEN__
#define ENGINE_MIXER_LINKED(name) mixer.name = &Mix_##name;
    ENGINE_MIXER_FUNCTIONS(ENGINE_MIXER_LINKED)
#undef ENGINE_MIXER_LINKED
    return true;
#else
    // Its ABI's name, as the linker would have recorded it.
    void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      why = dlerror();
      return false;
    }
// All the missing names are gathered, not just the first: "no Mix_Pause, no Mix_Volume".
#define ENGINE_MIXER_FOUND(name)                                                      \
  mixer.name = reinterpret_cast<decltype(&Mix_##name)>(dlsym(library, "Mix_" #name)); \
  if (!mixer.name) why += std::string(why.empty() ? "" : ", ") + "no Mix_" #name;
    ENGINE_MIXER_FUNCTIONS(ENGINE_MIXER_FOUND)
#undef ENGINE_MIXER_FOUND
    return why.empty();
#endif
  }();
  error = why;
  return loaded ? &mixer : nullptr;
}

#undef ENGINE_MIXER_FUNCTIONS

}  // namespace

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
  // Audio::Play sets -2 and nothing ends it by itself, so without a device even a short clip
  // counts as playing until it is paused or stopped.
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
  std::string error;
  mix_ = LoadMixer(error);
  if (!mix_) {
    Debug("audio: no device (SDL_mixer: " + error + ")");
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
    mix_->AllocateChannels(32);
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
  // The list is emptied before the device is tried: if that fails, its sources are not started but
  // still count as playing.
  waiting.swap(waiting_);
  if (!Open()) return;
  for (AudioSource* s : waiting) Play(*s);
}

// Without this, OpenDevice could call Play on a source already destroyed.
void Audio::Forget(const AudioSource& s) { std::erase(waiting_, &s); }

Audio::~Audio() {
  if (current == this) current = nullptr;
  if (device_) {
    // Channels stop before their chunks are freed, and both come before the device closes.
    mix_->HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
      if (chunk) mix_->FreeChunk(chunk);
    mix_->CloseAudio();
  }
}

Mix_Chunk* Audio::Chunk(const std::string& path) {
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  if (const auto* bytes = resources_.Bytes(path)) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    chunk = mix_->LoadWAV_RW(rw, 1);
  }
  if (!chunk) resources_.ReportBroken(path, "error: no sound '" + path + "'", false);
  // A null is kept too, so a broken clip is tried and reported once.
  chunks_[path] = chunk;
  return chunk;
}

void Audio::Play(AudioSource& s) {
  if (!device_) {
    s.channel = -2;  // "playing" without a device
    if (later_ && std::find(waiting_.begin(), waiting_.end(), &s) == waiting_.end()) waiting_.push_back(&s);
    return;
  }
  // A paused source goes on from where it was; one still playing is halted below and starts over.
  // A volume of 0.5 becomes 64 of SDL_mixer's 128.
  if (s.channel >= 0 && channel_owner_[s.channel] == &s && mix_->Paused(s.channel)) {
    mix_->Volume(s.channel, static_cast<int>(s.volume * MIX_MAX_VOLUME));
    mix_->Resume(s.channel);
    return;
  }
  if (s.channel >= 0 && channel_owner_[s.channel] == &s) mix_->HaltChannel(s.channel);
  Mix_Chunk* chunk = s.clip.empty() ? nullptr : Chunk(s.clip);
  if (!chunk) return;
  int ch = mix_->PlayChannel(-1, chunk, s.loop ? -1 : 0);
  // With all 32 channels busy the sound is left out.
  if (ch < 0) return;
  mix_->Volume(ch, static_cast<int>(s.volume * MIX_MAX_VOLUME));
  s.channel = ch;
  channel_owner_[ch] = &s;
}

void Audio::Pause(AudioSource& s) {
  Forget(s);
  if (device_ && s.channel >= 0 && channel_owner_[s.channel] == &s) mix_->Pause(s.channel);
}

void Audio::Stop(AudioSource& s) {
  Forget(s);
  if (device_ && s.channel >= 0 && channel_owner_[s.channel] == &s) mix_->HaltChannel(s.channel);
  s.channel = -1;
}

bool Audio::IsPlaying(const AudioSource& s) const {
  if (s.channel < 0) return false;
  auto it = channel_owner_.find(s.channel);
  return it != channel_owner_.end() && it->second == &s && mix_->Playing(s.channel) && !mix_->Paused(s.channel);
}

void Audio::StopAll() {
  waiting_.clear();
  if (device_) mix_->HaltChannel(-1);
  // Sources keep their old channel numbers, but with no owner on record those no longer match.
  channel_owner_.clear();
}

}  // namespace engine
