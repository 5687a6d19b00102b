#pragma once
// Sharing a picture with other applications, shaped like the phone's share intent: the
// game builds an intent (action, type, subject, text, stream), wraps it in a chooser with
// a title and hands it to the current activity. A phone build puts the real bridge behind
// Activity; the desktop's activity shows a share sheet of our own over the scene.
#include <map>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace platform {

class Intent {
 public:
  static inline const std::string ACTION_SEND = "android.intent.action.SEND";
  static inline const std::string ACTION_CHOOSER = "android.intent.action.CHOOSER";
  static inline const std::string EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
  static inline const std::string EXTRA_TEXT = "android.intent.extra.TEXT";
  static inline const std::string EXTRA_STREAM = "android.intent.extra.STREAM";
  static inline const std::string EXTRA_TITLE = "android.intent.extra.TITLE";

  void setAction(std::string action) { action_ = std::move(action); }
  void setType(std::string type) { type_ = std::move(type); }
  void putExtra(const std::string& key, std::string value) { extras_[key] = std::move(value); }

  // A chooser that lets the user pick where the target goes, under a title.
  static Intent createChooser(const Intent& target, std::string title);

  const std::string& action() const { return action_; }
  const std::string& type() const { return type_; }
  // The extra of that key, "" when there is none.
  std::string extra(const std::string& key) const;
  // A chooser's target; null for any other intent.
  const Intent* target() const { return target_.get(); }

 private:
  std::string action_;
  std::string type_;
  std::map<std::string, std::string> extras_;
  std::shared_ptr<const Intent> target_;
};

// The path of a "file://" URI, as the stream extra carries it; "" for any other URI.
std::string PathOfFileUri(const std::string& uri);

class Activity {
 public:
  virtual ~Activity() = default;
  virtual void startActivity(const Intent& intent) = 0;
};

// The activity of the running application: the desktop's share sheet over the engine's
// current scene, unless one of its own was installed (a phone bridge, a test).
Activity& CurrentActivity(engine::Engine& engine);
void SetActivity(Activity* activity);

// Where the share sheet saves pictures: $XDG_PICTURES_DIR/Sling Hoops, by default
// ~/Pictures/Sling Hoops (a relative XDG_PICTURES_DIR is ignored: engine/user_folders.h).
std::string PicturesFolder();

}  // namespace platform
