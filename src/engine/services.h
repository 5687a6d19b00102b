#pragma once
// Application services the game reaches from anywhere: storage paths, the system
// language, opening a web address, quitting, and the clock of the running application.
#include <atomic>
#include <memory>
#include <string>

#include "engine/clock.h"

namespace engine {

// How an address handed to the system gets on: the system's opener runs apart from the
// game and tells a moment later whether it could show the address. Read it from the game's
// frames; it changes once, from opening to opened or failed.
class UrlOpening {
 public:
  enum class State { kOpening, kOpened, kFailed };
  State state() const { return state_.load(); }
  void Set(State s) { state_.store(s); }

 private:
  std::atomic<State> state_{State::kOpening};
};

class Services {
 public:
  virtual ~Services() = default;
  // Where lasting files live (the save file, the game-services store). No trailing slash.
  virtual std::string PersistentDataPath() const = 0;
  // Whether this copy of the game may write into the persistent data path: false while
  // another running copy of the game owns it (engine/data_folder.h). Nothing that lasts is
  // written there then, and no temporary file found there is removed: it may be the other's.
  virtual bool OwnsDataFolder() const { return true; }
  // Where temporary files go (shared screenshots). No trailing slash.
  virtual std::string TemporaryCachePath() const = 0;
  // The user's language as an English name: "Italian", "English", "French", ...
  virtual std::string SystemLanguage() const = 0;
  // Hands the address to the system; what comes back tells how that goes (never null).
  virtual std::shared_ptr<const UrlOpening> OpenURL(const std::string& url) = 0;
  virtual void Quit() = 0;
  virtual const Clock& clock() const = 0;
};

// The services of the running application. Tests install their own.
Services& services();
void SetServices(Services* s);

}  // namespace engine
