/*
 * Shows a share sheet over the current scene and saves the shared picture in the user's pictures
 * folder. CurrentActivity picks the installed activity or the desktop's; startActivity unpacks the
 * intent, reads the picture's file, describes the sheet as JSON and has the scene build it. A
 * ShareSheetView on the root does the saving or cancelling, called by a SheetButton on each
 * button. After a save the same objects are rearranged into a short message, and the sheet then
 * destroys itself.
 */
#include "platform/share.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/user_folders.h"

namespace platform {

namespace fs = std::filesystem;

Intent Intent::createChooser(const Intent& target, std::string title) {
  Intent chooser;
  chooser.setAction(ACTION_CHOOSER);
  chooser.putExtra(EXTRA_TITLE, std::move(title));
  // The chooser holds its own copy of the target, so later changes to the caller's intent do not
  // reach it; copies of the chooser share that one constant copy.
  chooser.target_ = std::make_shared<const Intent>(target);
  return chooser;
}

std::string Intent::extra(const std::string& key) const {
  auto it = extras_.find(key);
  return it == extras_.end() ? std::string() : it->second;
}

std::string PathOfFileUri(const std::string& uri) {
  const std::string scheme = "file://";
  return uri.rfind(scheme, 0) == 0 ? uri.substr(scheme.size()) : std::string();
}

std::string PicturesFolder() {
  std::string note;
  std::string folder = engine::UserFolder("XDG_PICTURES_DIR", "/Pictures", &note) + "/Sling Hoops";
  if (!note.empty()) engine::Debug("share sheet: " + note + ": pictures are saved in " + folder);
  return folder;
}

namespace {

// The sheet's own words, in the system's language.
struct SheetTexts {
  const char* save;
  const char* cancel;
  const char* saved_title;
  const char* saved;
  const char* not_saved_title;
  const char* not_saved;
};
// The strings go to SheetTexts' fields by position, so a new field needs its text at the same
// place in both languages.
const SheetTexts kEnglish{"SAVE PICTURE",     "CANCEL",    "PICTURE SAVED",
                          "Picture saved in", "NOT SAVED", "The picture could not be saved."};
const SheetTexts kItalian{"SALVA IMMAGINE",      "ANNULLA",     "IMMAGINE SALVATA",
                          "Immagine salvata in", "NON SALVATA", "Impossibile salvare l'immagine."};

// The message box after a save: the panel at this scale, its title above the panel's
// header line, and the message in the box under it, clear of the border by the padding.
constexpr float kMessageScaleX = 1.15f, kMessageScaleY = 0.7f;
constexpr float kMessageTitleY = 2.0f, kMessageY = -0.55f;
constexpr float kMessageWrap = 6.4f;  // the box is 8 units wide: 0.8 clear on each side
// A line of the message's size that fits the wrap, in characters: longer folder paths are
// lose their middle to "...", and the file's name has a line of its own.
constexpr size_t kMessageLineChars = 30;

// Sizes here are bytes, so a line with accented letters is cut earlier than its count of
// characters suggests. `most` must be at least the length of the dots, or the subtraction wraps
// round.
std::string ElidedInTheMiddle(const std::string& text, size_t most) {
  if (text.size() <= most) return text;
  const std::string mark = "...";
  // For 40 bytes and a limit of 30, keep is 27, the head 13 and the tail the 14 bytes from 26,
  // which with the dots makes 30. Moving a cut off a split character only drops bytes, so the
  // result can be shorter than the limit but not longer.
  const size_t keep = most - mark.size(), head = keep / 2;
  size_t tail_from = text.size() - (keep - head);
  // Cut between characters, never inside one written in several bytes.
  size_t head_end = head;
  while (head_end > 0 && (static_cast<unsigned char>(text[head_end]) & 0xC0) == 0x80) --head_end;
  while (tail_from < text.size() && (static_cast<unsigned char>(text[tail_from]) & 0xC0) == 0x80) ++tail_from;
  return text.substr(0, head_end) + mark + text.substr(tail_from);
}

// Where the picture went, as the player would look for it: the home folder written "~".
std::string FolderForPeople(const fs::path& folder) {
  std::string path = folder.string();
  const char* home = std::getenv("HOME");
  const std::string h = home && *home ? fs::path(home).lexically_normal().string() : "";
  // The match must end where a folder's name ends: with a home of /home/player,
  // /home/player/Pictures becomes ~/Pictures, while /home/player2/Pictures stays whole.
  if (!h.empty() && h != "/" && path.rfind(h, 0) == 0 && (path.size() == h.size() || path[h.size()] == '/'))
    return "~" + path.substr(h.size());
  return path;
}

nlohmann::json Label(const std::string& name, const std::string& text, nlohmann::json at, int size,
                     std::vector<int> color = {255, 255, 255, 255}, float wrap = 0) {
  nlohmann::json t = {{"text", text}, {"font_size", size}, {"color", color}};
  if (wrap > 0) t["wrap"] = wrap;
  return {{"name", name}, {"position", at}, {"text", t}};
}

// In this JSON library's brace lists, pairs that all begin with a string make an object and
// anything else an array; the extra braces round the collider make it a list of one.
nlohmann::json Button(const std::string& name, const std::string& label, float x, float y) {
  return {{"name", name},
          {"position", {x, y, -0.2}},
          {"scale", 0.7},
          {"sprite", {{"path", "texture/large_button"}}},
          {"colliders", {{{"shape", "box"}, {"size", {5, 1.3}}, {"ui", true}}}},
          {"children", {Label(name + "_text", label, {0, 0, -0.1}, 55)}}};
}

// A button of the sheet: its press runs an action of the sheet.
class SheetButton : public engine::Behaviour {
 public:
  std::function<void()> pressed;
  void OnPointerDown() override {
    if (pressed) pressed();
  }
};

// The sheet over the scene: the picture, the subject and the text, save or cancel. It
// goes with its scene.
class ShareSheetView : public engine::Behaviour {
 public:
  std::string picture;  // the shared file
  SheetTexts texts = kEnglish;

  void Save() {
    // The sheet stays for a while after a save, so this keeps a second press from saving again.
    if (closing_) return;
    const fs::path folder = PicturesFolder();
    const fs::path target = folder / fs::path(picture).filename();
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The copy runs only if the folder could be made, and both steps report through ec instead of
    // throwing. A picture of the same name in the folder is replaced.
    if (!ec) fs::copy_file(picture, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      engine::Debug("share sheet: cannot save the picture in " + folder.string() + ": " + ec.message());
      Toast(texts.not_saved_title, texts.not_saved);
    } else {
      engine::Debug("share sheet: picture saved as " + target.string());
      Toast(texts.saved_title, std::string(texts.saved) + "\n" +
                                   ElidedInTheMiddle(FolderForPeople(folder) + "/", kMessageLineChars) + "\n" +
                                   ElidedInTheMiddle(target.filename().string(), kMessageLineChars));
    }
  }
  void Cancel() {
    if (closing_) return;
    engine::Debug("share sheet: cancelled");
    scene().Destroy(&object());
  }

 private:
  // The sheet gives way to a short message under a title, then goes.
  void Toast(const std::string& title, const std::string& message) {
    closing_ = true;
    // Scaled to nothing rather than destroyed: the parts stay in the sheet and go with it when
    // CloseLater destroys the root.
    for (const char* part :
         {"share_sheet_picture", "share_sheet_subject", "share_sheet_save", "share_sheet_cancel", "share_sheet_frame"})
      if (engine::Object* o = object().FindChild(part)) o->SetLocalScale({0, 0, 0});
    if (engine::Object* panel = object().FindChild("share_sheet_panel"))
      panel->SetLocalScale({kMessageScaleX, kMessageScaleY, 1});
    if (engine::Object* heading = object().FindChild("share_sheet_title")) {
      heading->SetLocalPosition({0, kMessageTitleY, -0.2f});
      if (heading->text()) {
        heading->text()->text = title;
        heading->text()->font_size = 50;
      }
    }
    if (engine::Object* text = object().FindChild("share_sheet_text")) {
      text->SetLocalPosition({0, kMessageY, -0.2f});
      if (engine::TextLabel* label = text->text()) {
        label->text = message;
        label->font_size = 38;
        label->color = engine::Color(engine::Color32{240, 244, 255, 255});
        label->wrap_width = kMessageWrap;
      }
    }
    // Both outcomes end here, so a failed save closes the sheet too, and another try needs a new
    // share.
    StartRoutine(CloseLater());
  }
  engine::Routine CloseLater() {
    co_await engine::WaitSeconds{1.6};
    scene().Destroy(&object());
  }
  bool closing_ = false;
};

class DesktopShareSheet : public Activity {
 public:
  engine::Engine* engine = nullptr;

  void startActivity(const Intent& intent) override {
    // For a chooser the title is read from the outer intent and the rest from its target; a plain
    // intent serves as both.
    const Intent* target = intent.target() ? intent.target() : &intent;
    const std::string title = intent.extra(Intent::EXTRA_TITLE);
    const std::string subject = target->extra(Intent::EXTRA_SUBJECT);
    const std::string text = target->extra(Intent::EXTRA_TEXT);
    const std::string stream = target->extra(Intent::EXTRA_STREAM);
    engine::Debug("share sheet: \"" + title + "\": " + target->action() + " " + target->type() + ", subject \"" +
                  subject + "\", text \"" + text + "\", stream " + stream);
    engine::Scene* scene = engine ? engine->scene() : nullptr;
    const std::string path = PathOfFileUri(stream);
    if (!scene || path.empty()) return;
    // One sheet at a time: the old one goes before the new picture is read, so a failed read
    // leaves no sheet at all.
    if (engine::Object* old = scene->Find("share_sheet")) scene->Destroy(old);

    // The picture is read back from the file, as the application it goes to would read it.
    std::vector<uint8_t> bytes;
    std::string error;
    if (!engine::ReadAllBytes(path, 64u << 20, bytes, error)) {
      engine::Debug("share sheet: cannot read " + path + ": " + error);
      return;
    }
    // The counter gives each shared picture a resource name of its own, share/picture1,
    // share/picture2 and so on.
    const std::string picture = "share/picture" + std::to_string(++pictures_);
    engine->resources().Provide(picture, std::move(bytes));

    const SheetTexts& words = engine->SystemLanguage() == "Italian" ? kItalian : kEnglish;
    const float aspect =
        engine->screen_height() > 0 ? engine->screen_width() / static_cast<float>(engine->screen_height()) : 16 / 9.0f;
    const float picture_w = 5.6f;
    // The picture is taken to be as wide as the screen, at 100 pixels to a unit: for 1280 pixels
    // it is 12.8 units wide, and 0.4375 brings it to 5.6.
    const float picture_scale = picture_w / (engine->screen_width() / 100.0f);
    const float picture_h = picture_w / aspect;
    // The top edge is fixed at 2.7 and the rest follows from the height: at 16 to 9 the picture is
    // 3.15 high and centred at 1.125, with the subject at -1.0 and the text at -1.65. A narrower
    // window makes the picture taller and pushes both down towards the buttons at -3.45.
    const float picture_y = 2.7f - picture_h / 2;  // under the panel's header line
    nlohmann::json sheet = {
        {"name", "share_sheet"},
        {"position", {0, 0, -30}},
        {"children",
         {{{"name", "share_sheet_dim"},
           {"scale", {16, 16, 1}},
           {"sprite", {{"path", "texture/loading_overlay"}, {"color", {255, 255, 255, 190}}}},
           {"colliders", {{{"shape", "box"}, {"size", {2, 2}}, {"ui", true}}}}},
          // The menus' solid panel: the game under the sheet does not show through.
          {{"name", "share_sheet_panel"},
           {"position", {0, -0.1, -0.1}},
           {"scale", {1.15, 1.2, 1}},
           {"sprite", {{"path", "texture/pause_menu_panel"}}}},
          Label("share_sheet_title", title, {0, 3.85, -0.2}, 60, {255, 100, 0, 255}),
          {{"name", "share_sheet_frame"},
           {"position", {0, picture_y, -0.15}},
           {"scale", {(picture_w + 0.16f) / 2, (picture_h + 0.16f) / 2, 1}},
           {"sprite", {{"path", "texture/loading_overlay"}, {"color", {255, 255, 255, 255}}}}},
          {{"name", "share_sheet_picture"},
           {"position", {0, picture_y, -0.2}},
           {"scale", {picture_scale, picture_scale, 1}},
           {"sprite", {{"path", picture}}}},
          Label("share_sheet_subject", subject, {0, picture_y - picture_h / 2 - 0.55f, -0.2}, 50),
          Label("share_sheet_text", text, {0, picture_y - picture_h / 2 - 1.2f, -0.2}, 36, {210, 220, 235, 255}, 7.4f),
          Button("share_sheet_save", words.save, -1.9f, -3.45f),
          Button("share_sheet_cancel", words.cancel, 1.9f, -3.45f)}}};
    engine::Object* root = scene->Build(sheet, nullptr);
    if (!root) return;
    auto* view = root->AddBehaviour<ShareSheetView>();
    view->picture = path;
    view->texts = words;
    // Pairs each button with a method of the view. The closures keep a bare pointer to the view,
    // which sits on the root of the same sheet as the buttons.
    for (auto [name, action] :
         {std::pair<const char*, void (ShareSheetView::*)()>{"share_sheet_save", &ShareSheetView::Save},
          {"share_sheet_cancel", &ShareSheetView::Cancel}})
      if (engine::Object* b = root->FindChild(name))
        b->AddBehaviour<SheetButton>()->pressed = [view, action = action] { (view->*action)(); };
  }

 private:
  int pictures_ = 0;
};

DesktopShareSheet& Desktop() {
  static DesktopShareSheet sheet;
  return sheet;
}

Activity* installed = nullptr;

}  // namespace

Activity& CurrentActivity(engine::Engine& engine) {
  if (installed) return *installed;
  // Set at each call, so the one static sheet follows the engine that asked last.
  Desktop().engine = &engine;
  return Desktop();
}

// The pointer is only borrowed: the activity must live as long as it is installed, and null brings
// the desktop's sheet back.
void SetActivity(Activity* activity) { installed = activity; }

}  // namespace platform
