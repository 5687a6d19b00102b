#pragma once
// The engine: it owns the clock, the input, the resources, the renderer, the audio and
// the current scene, and runs one frame at a time in a fixed order:
//
//   1. start hooks of new behaviours; input: press, drag and release go to the
//      topmost collider under the pointer (the back key is read by the game itself)
//   2. the physics steps that are due: per-step hooks, the Box2D step, then the
//      contact and trigger hooks collected during it
//   3. start hooks of behaviours created meanwhile, then the per-frame hooks
//   4. the routines whose wait is over
//   5. the platform's extensions (the ad network, the game services): their queued
//      events are delivered here, on the main thread
//   6. destroyed objects go; a scene whose load may activate replaces the current one
//   7. drawing, by depth, and the platform's layer over it
//
// While an extension's full-screen view is open (an ad, the achievements screen) the scene
// stands still under it, as an app does behind a phone's own screen: no input reaches it
// and its steps 1 to 4 and 6 wait; it is still drawn. Its time holds too (Clock::SceneTime):
// the routines' waits and the game's animations go on after the view where they were.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/data_folder.h"
#include "engine/frame_tap.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/services.h"

namespace engine {

class Scene;
class Object;
class Resources;
class Renderer;
class Audio;

// An asynchronous scene load. The engine reports at most 0.9 while the new scene waits
// for permission to activate.
class SceneLoad {
 public:
  float progress() const { return progress_; }
  bool allowSceneActivation = true;
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& scene_name() const { return name_; }

 private:
  friend class Engine;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::vector<std::string> pending_;  // resource paths still to read
  size_t total_ = 0;
  // The sprites the scene shows when it starts, by art: their scales in the world, and the
  // pixels a world unit at the screen's size, so their art is made during the load.
  std::map<std::string, std::vector<SpriteUse>> sprites_;
  float pixels_per_unit_ = 0;
  float camera_x_ = 0, camera_y_ = 0;
  size_t art_ordered_ = 0;  // the most pictures in the making for it at once
};

// A part of the platform that lives beside the scenes for the whole run: the stand-ins
// for the phone's ad network and game services. It draws into the engine's layer
// (Engine::layer), which every scene is drawn under and which takes presses first.
class Extension {
 public:
  virtual ~Extension() = default;
  // Once a frame, after the routines (step 5 above).
  virtual void Step() {}
  // A full-screen view of the extension is open: the scene stands still.
  virtual bool CoversScene() const { return false; }
  // The back key went down: true when the extension took it (it closes its view); the
  // scene does not see it then.
  virtual bool TakeBackKey() { return false; }
};

struct EngineOptions {
  std::string assets_dir;
  std::string data_dir;
  std::string cache_dir;
  std::string language;  // overrides the system language when set
  bool headless = false;
  bool render = true;  // headless runs may skip drawing altogether
  // Offscreen, draw one frame in this many (and every frame a screenshot is taken of):
  // for long unwatched runs, whose pictures nobody sees. The window draws every frame.
  int draw_every = 1;
  bool audio = true;
  bool time_first_frame = false;  // print when the first frame reached the screen
  int width = 1280;
  int height = 720;
  double fixed_dt = 0;  // > 0: every frame lasts this long
  double physics_step = 0.02;
  // The program that opens addresses; empty for the desktop's own, which headless runs
  // leave alone (they open nothing and take every address as opened).
  std::string url_opener;
};

class Engine : public Services {
 public:
  explicit Engine(EngineOptions options);
  ~Engine() override;

  // Loads the first scene and makes it current (its objects are awake when this returns).
  bool StartWith(const std::string& scene);
  // One frame; false once the application quits.
  bool Frame();
  // Runs frames until quit or, when max_frames >= 0, that many frames.
  void Run(long max_frames = -1);
  // The application ends: the quit hooks run (once, also after a quit from the game), and
  // the files they and the frames handed to the file writer are on disk when it returns.
  void Finish();

  Scene* scene() { return scene_.get(); }
  Clock& clock_mut() { return clock_; }
  Input& input() { return input_; }
  Resources& resources() { return *resources_; }
  Renderer* renderer() { return renderer_.get(); }
  Audio& audio() { return *audio_; }
  const EngineOptions& options() const { return options_; }

  // The platform's extensions, stepped in the order they were added and ended before the
  // layer they draw into.
  Extension& AddExtension(std::unique_ptr<Extension> extension);
  // The layer over every scene: a scene of its own that lives for the whole run, with a
  // camera like the scenes' (orthographic size 5), drawn after the scene. A press goes to
  // its topmost collider under the pointer before the scene is asked.
  Scene& layer();
  // An extension covers the scene (see above).
  bool SceneCovered() const;
  // A game played inside the run (a replay watched from a menu). At the start of the next
  // frame the scene ends, the extensions and the layer as they stand are set aside (they
  // neither step, draw nor take presses) and `begin` runs with none, to install its own and
  // its scene.
  // PutBack, at the start of the frame after it is asked, ends the scene, drops what was
  // installed since, gives back what was set aside as it was, then runs `then`.
  void SetAside(std::function<void()> begin);
  void PutBack(std::function<void()> then);
  bool set_aside() const { return aside_.active; }
  // Called in the frame's input step with the events gathered for it (the window's, the
  // script's, the test's) before they are applied: it may take them or put others in
  // their place (a watched game's recorded input, the watcher's own kept out of it).
  std::function<void(std::vector<InputEvent>& events)> route_input;

  // Starts loading a scene by name; the load lives until it activates or another does.
  SceneLoad* LoadSceneAsync(const std::string& name);
  bool SceneExists(const std::string& name) const;

  // Screen in pixels (the drawable size: physical pixels on a high-DPI screen).
  int screen_width() const { return width_; }
  int screen_height() const { return height_; }
  void SetScreenSize(int w, int h);

  // Pointer events, at the start of the next frame.
  void QueueInput(const InputEvent& e) { input_.Queue(e); }
  // The object a press at this screen point would reach: the nearest whose collider is
  // under it (solid or press-only colliders, not triggers, not hidden objects); for a
  // finger's touch, the nearest button within its reach when it lands on nothing that
  // takes presses (finger_reach.h).
  Object* ObjectAt(Vec2 screen, bool finger = false) const;
  // Where a finger presses the named object of the scene: the centre of its first
  // collider, in screen pixels; false with the reason when it is missing, has no collider,
  // is hidden or is off the screen.
  bool PressPoint(const std::string& name, Vec2& at, std::string& why);
  // The same for an object of the scene or of the layer.
  bool TapPoint(Object& o, Vec2& at, std::string& why) const;
  // A script of events by frame number; world coordinates use the camera of the moment.
  void SetInputScript(std::vector<ScriptedEvent> events) {
    script_ = std::move(events);
    script_pos_ = 0;
  }
  // Screenshots by frame number, written as PNG after that frame has been drawn.
  void AddScreenshot(long frame, std::string path) { screenshots_.push_back({frame, std::move(path)}); }
  // Whether every screenshot asked for was written; each one that was not is reported.
  bool ScreenshotsWritten();
  // Called after each frame has been drawn (tests and tools look at the state there).
  std::function<void(Engine&)> after_frame;
  // Called at the start of each frame to gather the window's events (windowed runs).
  std::function<void(Engine&)> poll_events;
  // Whoever records the frames (one at a time; null for none).
  void SetFrameTap(FrameTap* tap) { tap_ = tap; }
  FrameTap* frame_tap() const { return tap_; }
  // A renderer of the application's own (into its window) in place of the offscreen one.
  void UseRenderer(std::unique_ptr<Renderer> r);

  // The application going to the background (or the window losing the focus) and back,
  // and quitting. A notice of the state the application is in already is dropped. Going
  // to the background returns once the files handed to the file writer are on disk.
  void NotifyPause(bool paused);
  bool paused() const { return paused_; }
  bool quitting() const { return quit_; }
  // Seconds the last frame took before drawing: events, input, physics, hooks, routines,
  // the platform's extensions and scene loads.
  double frame_work() const { return frame_work_; }

  // Services.
  std::string PersistentDataPath() const override { return options_.data_dir; }
  bool OwnsDataFolder() const override { return data_lock_.owns(); }
  std::string TemporaryCachePath() const override { return options_.cache_dir; }
  std::string SystemLanguage() const override;
  std::shared_ptr<const UrlOpening> OpenURL(const std::string& url) override;
  void Quit() override;
  const Clock& clock() const override { return clock_; }

  // Physics-step bookkeeping, for the frame benchmark and tests.
  long physics_steps() const { return physics_steps_; }

  // Draws the current scene into the renderer (the frame does it too).
  void Draw();

 private:
  void ApplyInput();
  void DeliverPointer(const InputEvent& e);
  void QueueTap(const std::string& name);
  void StepPhysics();
  // What a scene file's first frame shows, for the renderer to make (see SceneLoad).
  void PlanArt(const nlohmann::json& file, SceneLoad& load);
  void PrepareArt(const SceneLoad& load, const std::string& path);
  void AdvanceLoads();
  void ActivatePending();
  bool Activate(const std::string& name);
  // Makes the data and cache folders, reporting what cannot be made, and claims the data
  // folder for this copy of the game.
  void TakeFolders();
  void TakeScreenshots();
  bool DrawsThisFrame() const;
  void SwitchAside();
  // A window's frames: how long one lasts while nothing on the screen moves, and the wait
  // for events until the next one is due.
  static std::chrono::microseconds StillFrameTime();
  static void WaitForEvents(std::chrono::steady_clock::time_point until);
  static Object* TopCollider(Scene& scene, Vec2 screen);
  // What a press at the point reaches, and whether that is in the layer.
  Object* PressTarget(Vec2 screen, bool finger, bool& in_layer) const;
  Object* Under(Vec2 screen, bool& in_layer) const;
  Object* WithinReach(Vec2 screen) const;

  EngineOptions options_;
  DataFolderLock data_lock_;
  Clock clock_;
  Input input_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Scene> layer_;
  std::vector<std::unique_ptr<Extension>> extensions_;
  std::vector<std::unique_ptr<SceneLoad>> loads_;
  std::vector<std::unique_ptr<SceneLoad>> retired_loads_;  // of the scene before
  int width_;
  int height_;
  double physics_accumulator_ = 0;
  long physics_steps_ = 0;
  uint64_t pressed_object_ = 0;    // object id that took the press
  bool pressed_in_layer_ = false;  // ... in the layer, not the scene
  std::vector<ScriptedEvent> script_;
  size_t script_pos_ = 0;
  struct Shot {
    long frame;
    std::string path;
    bool taken = false;
  };
  std::vector<Shot> screenshots_;
  bool screenshot_failed_ = false;
  FrameTap* tap_ = nullptr;
  // The run's own frames, which a played-back game's clock does not move: the script's and
  // the screenshots' frame numbers count these.
  long run_frames_ = 0;
  struct Aside {
    bool active = false;
    std::vector<std::unique_ptr<Extension>> extensions;
    std::unique_ptr<Scene> layer;
    std::function<void()> begin, then;  // asked, to run at the next frame's start
  } aside_;
  bool quit_ = false;
  bool quit_notified_ = false;
  bool paused_ = false;
  bool resumed_ = false;  // back from a pause: the next frame is a frame's length
  bool presented_ = false;
  double frame_work_ = 0;
  std::chrono::steady_clock::time_point last_frame_;
};

}  // namespace engine
