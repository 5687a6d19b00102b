#include "engine/engine.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/file_writer.h"
#include "engine/files.h"
#include "engine/finger_reach.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/threads.h"
#include "engine/ui.h"

namespace engine {

namespace {
constexpr int kFilesReadPerFrame = 6;  // a scene load reads this many resources a frame
constexpr int kMaxPhysicsStepsPerFrame = 8;

bool HitCollider(Object& o, const Collider& c, Vec2 p) {
  Vec3 s = o.lossyScale();
  if (s.x == 0 || s.y == 0) return false;
  // The point in the object's local frame.
  Vec3 origin = o.position();
  float a = -o.rotation() * 3.14159265358979f / 180.0f;
  float dx = p.x - origin.x, dy = p.y - origin.y;
  float lx = (dx * Cos(a) - dy * Sin(a)) / s.x, ly = (dx * Sin(a) + dy * Cos(a)) / s.y;
  lx -= c.offset().x;
  ly -= c.offset().y;
  switch (c.shape) {
    case ColliderShape::Box: return std::fabs(lx) <= c.size.x * 0.5f && std::fabs(ly) <= c.size.y * 0.5f;
    case ColliderShape::Circle: {
      // Circles keep their shape under uneven scale: test in world units.
      float r = c.radius * std::max(std::fabs(s.x), std::fabs(s.y));
      float wx = lx * s.x, wy = ly * s.y;
      return wx * wx + wy * wy <= r * r;
    }
    case ColliderShape::Polygon: {
      bool inside = false;
      size_t n = c.points.size();
      for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 pi = c.points[i], pj = c.points[j];
        if ((pi.y > ly) != (pj.y > ly) && lx < (pj.x - pi.x) * (ly - pi.y) / (pj.y - pi.y) + pi.x) inside = !inside;
      }
      return inside;
    }
  }
  return false;
}

std::string LanguageFromOption(const std::string& option) {
  if (option == "it") return "Italian";
  if (option == "en") return "English";
  return option;
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), width_(options_.width), height_(options_.height) {
  clock_.Configure(options_.fixed_dt);
  resources_ = std::make_unique<Resources>(options_.assets_dir);
  TakeFolders();
  SetServices(this);
  RegisterEngineBehaviours();
  if (options_.render) {
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    renderer_ = std::make_unique<Renderer>(*resources_, nullptr, width_, height_, options_.cache_dir);
    renderer_->ComposeStill(options_.draw_every <= 1);
  }
  // The sound opens after the first frame (Frame): its making would hold the first picture
  // back (on the desktop SDL_mixer and the decoders it links are loaded, and the sound
  // server asked for a device; the page's browser takes a while to make its first sound
  // context, which plays nothing before the player's first touch anyway).
  audio_ = std::make_unique<Audio>(*resources_, options_.audio && !options_.headless, true);
}

void Engine::TakeFolders() {
  std::string error;
  if (!MakeFolders(options_.cache_dir, error))
    ReportError("cache folder: " + error + "; shared screenshots cannot be written");
  if (options_.data_dir.empty()) return;
  if (!MakeFolders(options_.data_dir, error)) {
    ReportError("data folder: " + error + "; the game cannot save");
    return;
  }
  switch (data_lock_.Take(options_.data_dir)) {
    case DataFolderLock::Claim::kOwned: break;
    case DataFolderLock::Claim::kHeldByAnother:
      ReportError("data folder: another copy of the game is running on " + options_.data_dir +
                  "; this one plays on but saves nothing in this run, so that the other's progress is kept");
      break;
    case DataFolderLock::Claim::kUnguarded:
      Debug("data folder: " + data_lock_.why() + "; another copy of the game on it would not be noticed");
      break;
  }
}

Engine::~Engine() {
  scene_.reset();
  loads_.clear();
  retired_loads_.clear();
  // The scene's behaviours may hold the extensions' objects; the extensions hold the
  // layer's.
  extensions_.clear();
  layer_.reset();
  aside_.extensions.clear();
  aside_.layer.reset();
  renderer_.reset();
  audio_.reset();
  if (&services() == this) SetServices(nullptr);
}

void Engine::UseRenderer(std::unique_ptr<Renderer> r) {
  renderer_ = std::move(r);
  if (renderer_) SetScreenSize(renderer_->width(), renderer_->height());
}

void Engine::SetScreenSize(int w, int h) {
  if (w <= 0 || h <= 0) return;
  int old_w = width_, old_h = height_;
  width_ = w;
  height_ = h;
  if (renderer_) {
    // A window's renderer knows its drawable size (physical pixels on a high-DPI screen).
    renderer_->Resize(w, h);
    width_ = renderer_->width();
    height_ = renderer_->height();
  }
  if (width_ == old_w && height_ == old_h) return;
  if (tap_) tap_->Resized(width_, height_);
  if (scene_) scene_->NotifyResize();
  if (layer_) layer_->NotifyResize();
}

Extension& Engine::AddExtension(std::unique_ptr<Extension> extension) {
  extensions_.push_back(std::move(extension));
  return *extensions_.back();
}

// Its ids start far above any scene's, so the renderer's caches by id never mix the two.
constexpr ObjectId kLayerFirstId = ObjectId{1} << 48;

Scene& Engine::layer() {
  if (!layer_) {
    layer_ = std::make_unique<Scene>(*this, "layer", kLayerFirstId);
    layer_->AwakeAll();
  }
  return *layer_;
}

bool Engine::SceneCovered() const {
  for (const auto& x : extensions_)
    if (x->CoversScene()) return true;
  return false;
}

bool Engine::SceneExists(const std::string& name) const { return !resources_->SceneFileName(name).empty(); }

bool Engine::Activate(const std::string& name) {
  const nlohmann::json* file = resources_->SceneFile(name);
  if (!file) {
    Debug(SceneExists(name) ? "error: scene '" + name + "' does not load"
                            : "error: scene '" + name + "' does not exist");
    return false;
  }
  // The old scene ends first, with all of its behaviours and routines.
  scene_.reset();
  if (tap_) tap_->SceneActivating(name);
  Debug("scene: " + name);
  if (audio_) audio_->StopAll();
  pressed_object_ = 0;
  physics_accumulator_ = 0;
  scene_ = std::make_unique<Scene>(*this, name);
  ApplySceneSettings(*file, *scene_);
  if (file->contains("objects"))
    for (const auto& d : (*file)["objects"]) scene_->Build(d, nullptr);
  scene_->AwakeAll();
  // Start before anything is drawn, so no frame shows the scene before its layout.
  scene_->StartPending();
  return true;
}

bool Engine::StartWith(const std::string& name) {
  if (!Activate(name)) return false;
  // The art of the first frame, as the scene has laid itself out for this screen (its file
  // cannot say: a backdrop fitted to the screen's shape, the items in use), is made on the
  // helpers while the frame's work goes on.
  if (renderer_) renderer_->PrepareScene(*scene_, layer_.get());
  return true;
}

void Engine::PlanArt(const nlohmann::json& file, SceneLoad& load) {
  float size = 5;
  if (file.contains("camera") && file["camera"].is_object()) {
    const nlohmann::json& camera = file["camera"];
    size = camera.value("size", size);
    if (camera.contains("position") && camera["position"].is_array() && camera["position"].size() >= 2 &&
        camera["position"][0].is_number() && camera["position"][1].is_number()) {
      load.camera_x_ = camera["position"][0].get<float>();
      load.camera_y_ = camera["position"][1].get<float>();
    }
  }
  load.pixels_per_unit_ = size > 0 ? renderer_->height() / (2 * size) : 0;
  for (const SpriteUse& u : resources_->SpriteUses(file)) load.sprites_[u.path].push_back(u);
}

void Engine::PrepareArt(const SceneLoad& load, const std::string& path) {
  auto uses = load.sprites_.find(path);
  if (uses == load.sprites_.end() || load.pixels_per_unit_ <= 0) return;
  for (const SpriteUse& u : uses->second)
    renderer_->Prepare(u, load.pixels_per_unit_, {load.camera_x_, load.camera_y_});
}

SceneLoad* Engine::LoadSceneAsync(const std::string& name) {
  auto load = std::make_unique<SceneLoad>();
  load->name_ = name;
  if (const nlohmann::json* file = resources_->SceneFile(name)) {
    load->pending_ = resources_->Dependencies(*file);
    load->total_ = load->pending_.size();
    if (renderer_) PlanArt(*file, *load);
  } else {
    // The current scene stays, as it is.
    Debug(SceneExists(name) ? "error: scene '" + name + "' does not load"
                            : "error: scene '" + name + "' does not exist");
    load->failed_ = true;
  }
  loads_.push_back(std::move(load));
  return loads_.back().get();
}

void Engine::AdvanceLoads() {
  for (auto& l : loads_) {
    if (l->failed_ || l->done_) continue;
    for (int i = 0; i < kFilesReadPerFrame && !l->pending_.empty(); ++i) {
      const std::string& path = l->pending_.back();
      resources_->Bytes(path);
      // The art of the scene's first picture is made now, so the switch has it ready.
      if (renderer_) PrepareArt(*l, path);
      l->pending_.pop_back();
    }
    if (renderer_) renderer_->MakePrepared(renderer_->offscreen());
    // The bar follows the files read and the pictures made for the first frame (on the
    // helpers, while the frames go on); it reaches 0.9 only when both are done.
    float read = l->total_ ? static_cast<float>(l->total_ - l->pending_.size()) / l->total_ : 1.0f;
    const size_t making = renderer_ ? renderer_->prepared_under_way() : 0;
    l->art_ordered_ = std::max(l->art_ordered_, making);
    const float made = l->art_ordered_ ? 1.0f - static_cast<float>(making) / l->art_ordered_ : 1.0f;
    l->progress_ = std::max(l->progress_, 0.9f * read * made);
    if (making > 0) l->progress_ = std::min(l->progress_, 0.89f);
  }
}

void Engine::ActivatePending() {
  for (auto& l : loads_) {
    if (l->failed_ || !l->pending_.empty() || !l->allowSceneActivation) continue;
    if (renderer_ && renderer_->prepared_under_way() > 0) continue;
    if (!SceneExists(l->name_)) {
      // Its file went away during the load: the load fails, the scene stays.
      Debug("error: scene '" + l->name_ + "' does not exist");
      l->failed_ = true;
      continue;
    }
    std::string name = l->name_;
    l->done_ = true;
    l->progress_ = 1;
    // The other loads end with the scene that started them. They stay readable (not
    // done) until the next switch, for whoever still holds one.
    retired_loads_ = std::move(loads_);
    loads_.clear();
    Activate(name);
    return;
  }
}

Object* Engine::TopCollider(Scene& scene, Vec2 screen) {
  Vec3 w = scene.camera().ScreenToWorldPoint({screen.x, screen.y, 0});
  Object* top = nullptr;
  float top_z = 0;
  for (Object* o : scene.objects()) {
    bool hit = false;
    for (const Collider& c : o->colliders())
      if ((c.ui || !c.isTrigger()) && HitCollider(*o, c, w.xy())) {
        hit = true;
        break;
      }
    if (!hit) continue;
    float z = o->position().z;
    if (!top || z <= top_z) {
      top = o;
      top_z = z;
    }
  }
  return top;
}

Object* Engine::Under(Vec2 screen, bool& in_layer) const {
  // The layer first; a covered scene takes no press at all.
  Object* top = layer_ ? TopCollider(*layer_, screen) : nullptr;
  in_layer = top != nullptr;
  if (!top && !SceneCovered()) top = TopCollider(*scene_, screen);
  return top;
}

Object* Engine::WithinReach(Vec2 screen) const {
  // The game's own buttons only: the platform's layer (an ad, its banner) takes only the
  // presses that land on it, so that no touch meant for the game opens an ad.
  if (!scene_ || SceneCovered()) return nullptr;
  Object* best = nullptr;
  float best_distance = FingerReach(width_, height_);
  const Camera& cam = scene_->camera();
  Vec2 touched = cam.ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
  for (Object* o : scene_->objects()) {
    if (!IsButton(*o)) continue;
    for (const Collider& c : o->colliders()) {
      if (!c.ui) continue;
      // Just inside its edge, where a press would reach it unless something is in front.
      Vec2 edge = NearestPointOf(*o, c, touched);
      Vec3 centre = o->TransformPoint({c.offset().x, c.offset().y, 0});
      Vec2 inside{edge.x + (centre.x - edge.x) * 0.01f, edge.y + (centre.y - edge.y) * 0.01f};
      Vec3 at = cam.WorldToScreenPoint({inside.x, inside.y, 0});
      float distance = Hypot(at.x - screen.x, at.y - screen.y);
      bool in_layer = false;
      if (distance >= best_distance || Under({at.x, at.y}, in_layer) != o) continue;
      best = o;
      best_distance = distance;
    }
  }
  return best;
}

Object* Engine::PressTarget(Vec2 screen, bool finger, bool& in_layer) const {
  if (!scene_) return nullptr;
  Object* top = Under(screen, in_layer);
  if (finger && (!top || OnlyBlocks(*top)))
    if (Object* near = WithinReach(screen)) {
      top = near;
      in_layer = false;
    }
  return top;
}

Object* Engine::ObjectAt(Vec2 screen, bool finger) const {
  bool in_layer = false;
  return PressTarget(screen, finger, in_layer);
}

void Engine::DeliverPointer(const InputEvent& e) {
  if (!scene_) return;
  input_.SetPointer(e.screen, e.action != PointerAction::Up);
  if (e.action == PointerAction::Down) {
    Object* top = PressTarget(e.screen, e.finger, pressed_in_layer_);
    pressed_object_ = top ? top->id() : 0;
    if (top)
      for (size_t i = 0; i < top->behaviours().size(); ++i) top->behaviours()[i]->OnPointerDown();
  } else if (e.action == PointerAction::Up) {
    Scene* in = pressed_in_layer_ ? layer_.get() : scene_.get();
    Object* o = pressed_object_ && in ? in->FindById(pressed_object_) : nullptr;
    pressed_object_ = 0;
    if (o)
      for (size_t i = 0; i < o->behaviours().size(); ++i) o->behaviours()[i]->OnPointerUp();
  }
}

void Engine::ApplyInput() {
  input_.BeginFrame();
  while (script_pos_ < script_.size() && script_[script_pos_].frame <= run_frames_) {
    ScriptedEvent s = script_[script_pos_++];
    if (!s.tap.empty()) {
      QueueTap(s.tap);
      continue;
    }
    if (s.world && s.event.kind == InputEvent::Kind::Pointer && scene_) {
      Vec3 p = scene_->camera().WorldToScreenPoint({s.event.screen.x, s.event.screen.y, 0});
      s.event.screen = {p.x, p.y};
    }
    input_.Queue(s.event);
  }
  bool pressed_now = false;
  std::vector<InputEvent> events = input_.TakeQueued();
  if (route_input) route_input(events);
  for (const InputEvent& e : events) {
    if (tap_) tap_->InputApplied(e);
    if (e.kind == InputEvent::Kind::Key || e.kind == InputEvent::Kind::KeyDown) {
      // A key held already does not go down again.
      if (e.kind == InputEvent::Kind::KeyDown && input_.GetKey(e.key)) continue;
      bool taken = false;
      if (e.key == Key::Escape)
        for (auto& x : extensions_)
          if (!taken && x->TakeBackKey()) taken = true;
      if (taken) continue;
      if (e.kind == InputEvent::Kind::Key) input_.PressKey(e.key);
      else input_.HoldKey(e.key, true);
      continue;
    }
    if (e.kind == InputEvent::Kind::KeyUp) {
      input_.HoldKey(e.key, false);
      continue;
    }
    if (e.kind == InputEvent::Kind::Stick) {
      input_.SetStick(e.stick);
      continue;
    }
    if (e.kind == InputEvent::Kind::Wheel) {
      input_.TurnWheel(e.wheel);
      continue;
    }
    if (e.action == PointerAction::Down) pressed_now = true;
    if (e.action == PointerAction::Move) {
      input_.SetPointer(e.screen, input_.pointerHeld());
      continue;
    }
    DeliverPointer(e);
  }
  // A held pointer drags its object once a frame, from the frame after the press.
  if (!pressed_now && input_.pointerHeld() && pressed_object_ && scene_ && !pressed_in_layer_ && !SceneCovered())
    if (Object* o = scene_->FindById(pressed_object_))
      for (size_t i = 0; i < o->behaviours().size(); ++i) o->behaviours()[i]->OnPointerDrag();
}

bool Engine::TapPoint(Object& o, Vec2& at, std::string& why) const {
  if (o.colliders().empty()) {
    why = "it has no collider to press";
    return false;
  }
  Vec3 s = o.lossyScale();
  if (s.x == 0 || s.y == 0) {
    why = "it is hidden";
    return false;
  }
  Vec2 off = o.colliders().front().offset();
  Vec3 p = o.scene().camera().WorldToScreenPoint(o.TransformPoint({off.x, off.y, 0}));
  if (p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) {
    why = "it is off the screen";
    return false;
  }
  at = {p.x, p.y};
  return true;
}

bool Engine::PressPoint(const std::string& name, Vec2& at, std::string& why) {
  Object* o = scene_ ? scene_->Find(name) : nullptr;
  if (!o) {
    why = "no object of that name";
    return false;
  }
  return TapPoint(*o, at, why);
}

void Engine::QueueTap(const std::string& name) {
  Vec2 at;
  std::string why;
  if (!PressPoint(name, at, why)) {
    Debug("error: input script: tap " + name + ": " + why);
    return;
  }
  // The press goes where a finger would put it: something in front (a dialog) takes it.
  Object* o = scene_->Find(name);
  Object* top = ObjectAt(at);
  if (top != o) Debug("input script: tap " + name + " lands on " + (top ? "'" + top->name() + "'" : "nothing"));
  InputEvent press;
  press.screen = at;
  press.action = PointerAction::Down;
  input_.Queue(press);
  press.action = PointerAction::Up;
  input_.Queue(press);
}

void Engine::StepPhysics() {
  double step = options_.physics_step;
  physics_accumulator_ += clock_.DeltaTime();
  int n = 0;
  while (physics_accumulator_ + 1e-9 >= step && n < kMaxPhysicsStepsPerFrame) {
    physics_accumulator_ -= step;
    ++n;
    ++physics_steps_;
    scene_->FixedUpdate();
    scene_->physics().Step(static_cast<float>(step));
    scene_->physics().DispatchContacts();
  }
  if (n == kMaxPhysicsStepsPerFrame) physics_accumulator_ = 0;  // a long stall: do not spiral
}

void Engine::SetAside(std::function<void()> begin) { aside_.begin = std::move(begin); }

void Engine::PutBack(std::function<void()> then) { aside_.then = std::move(then); }

void Engine::SwitchAside() {
  if (auto begin = std::move(aside_.begin); begin && !aside_.active) {
    aside_.begin = nullptr;
    aside_.active = true;
    // The scene ends first, with the extensions it talks to still there.
    scene_.reset();
    loads_.clear();
    retired_loads_.clear();
    pressed_object_ = 0;
    aside_.extensions = std::move(extensions_);
    extensions_.clear();
    aside_.layer = std::move(layer_);
    begin();
  }
  if (auto then = std::move(aside_.then); then && aside_.active) {
    aside_.then = nullptr;
    // The scene's behaviours may hold the extensions' objects; the extensions the layer's.
    scene_.reset();
    loads_.clear();
    retired_loads_.clear();
    pressed_object_ = 0;
    extensions_.clear();
    layer_.reset();
    extensions_ = std::move(aside_.extensions);
    layer_ = std::move(aside_.layer);
    aside_.active = false;
    then();
  }
}

bool Engine::Frame() {
  if (quit_) return false;
  SwitchAside();
  if (tap_) tap_->FrameStarting();
  auto now = std::chrono::steady_clock::now();
  // Back from a pause (the background, a phone held upright), the time away is not
  // played: the game goes on from where it stood.
  double real_dt =
      clock_.FrameCount() == 0 || resumed_ ? 1.0 / 60 : std::chrono::duration<double>(now - last_frame_).count();
  resumed_ = false;
  last_frame_ = now;
  // Held for the whole frame when a view covered the scene at its start; the scene's time
  // holds with it.
  const bool covered = SceneCovered();
  clock_.BeginFrame(std::min(real_dt, 0.1), !covered);
  ++run_frames_;
  if (poll_events) poll_events(*this);
  if (!scene_) return !quit_;
  if (!covered) scene_->StartPending();
  ApplyInput();
  if (!covered) {
    StepPhysics();
    scene_->StartPending();
    scene_->Update();
    scene_->TickRoutines();
    scene_->LateUpdate();
  }
  for (size_t i = 0; i < extensions_.size(); ++i) extensions_[i]->Step();
  if (layer_) layer_->FlushDestroyed();
  scene_->FlushDestroyed();
  if (!covered) {
    AdvanceLoads();
    ActivatePending();
  }
  frame_work_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
  if (renderer_ && !DrawsThisFrame()) {
    renderer_->SkipFrame();
  } else if (renderer_) {
    // A screenshot shows the frame's art finished.
    if (std::any_of(screenshots_.begin(), screenshots_.end(),
                    [&](const Shot& shot) { return shot.frame == clock_.FrameCount(); }))
      renderer_->FinishArt();
    Draw();
    TakeScreenshots();
    renderer_->Present();
    if (!presented_ && options_.time_first_frame) {
      // For start-up measurements: when the first frame reached the screen, on the system's
      // monotonic clock (the one a parent process reads too). Not in the log, which stays
      // the same from run to run.
      double at = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      std::printf("first frame: presented at %.6f\n", at);
      std::fflush(stdout);
    }
    presented_ = true;
  }
  // The first frame is on the screen: the sound put off opens (once), and what the first
  // scene started to play is heard from here.
  audio_->OpenDevice();
  if (after_frame) after_frame(*this);
  if (quit_ && !quit_notified_) {
    quit_notified_ = true;
    if (scene_) scene_->NotifyQuit();
  }
  return !quit_;
}

bool Engine::DrawsThisFrame() const {
  if (!presented_ || options_.draw_every <= 1 || !renderer_->offscreen()) return true;
  if (run_frames_ % options_.draw_every == 0) return true;
  return std::any_of(screenshots_.begin(), screenshots_.end(), [&](const Shot& s) { return s.frame == run_frames_; });
}

void Engine::Draw() {
  if (!renderer_ || !scene_) return;
  renderer_->Draw(*scene_, layer_.get());
}

void Engine::TakeScreenshots() {
  for (auto& shot : screenshots_)
    if (shot.frame == run_frames_) {
      std::string error;
      shot.taken = true;
      if (WritePNG(renderer_->Capture(), shot.path, &error)) {
        Debug("screenshot: " + shot.path);
      } else {
        ReportError("error: cannot write screenshot " + shot.path + ": " + error);
        screenshot_failed_ = true;
      }
    }
}

bool Engine::ScreenshotsWritten() {
  bool ok = !screenshot_failed_;
  for (const Shot& shot : screenshots_)
    if (!shot.taken) {
      ReportError("error: no screenshot " + shot.path + ": the run ended before frame " + std::to_string(shot.frame) +
                  (renderer_ ? "" : " (nothing is drawn)"));
      ok = false;
    }
  return ok;
}

void Engine::Run(long max_frames) {
  // A window without vertical sync would spin as fast as it can: hold it to 120 frames a
  // second, and a screen where nothing moves to the display's rate (60 at most), waiting
  // for events in between: one wakes the loop at once. Headless runs go flat out; where
  // every frame lasts a fixed time, or a script plays by frame numbers, the frames keep
  // their rate.
  const bool capped = !options_.headless && poll_events != nullptr;
  const auto busy = std::chrono::microseconds(1000000 / 120), still = StillFrameTime();
  int unchanged = 0;
  for (long i = 0; max_frames < 0 || i < max_frames; ++i) {
    auto begun = std::chrono::steady_clock::now();
    if (!Frame()) break;
    if (!capped) continue;
    unchanged = renderer_ && !renderer_->painted() ? unchanged + 1 : 0;
    const bool idle = unchanged >= 2 && options_.fixed_dt == 0 && script_pos_ >= script_.size();
    WaitForEvents(begun + (idle ? still : busy));
  }
}

std::chrono::microseconds Engine::StillFrameTime() {
  SDL_DisplayMode mode;
  int hz = SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 0;
  if (hz <= 0 || hz > 60) hz = 60;
  return std::chrono::microseconds(1000000 / std::max(hz, 24));
}

void Engine::WaitForEvents(std::chrono::steady_clock::time_point until) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
  // An event queued already (or one that comes meanwhile) ends the wait; it stays queued
  // for the next frame.
  if (left.count() > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(left.count()));
}

void Engine::Finish() {
  if (tap_ && !quit_) tap_->Quitting();
  quit_ = true;
  if (quit_notified_) return;
  quit_notified_ = true;
  if (scene_) scene_->NotifyQuit();
  // The quit's save, and every file handed over before it, is on disk before the run ends.
  file_writer().WaitUntilWritten();
}

void Engine::NotifyPause(bool paused) {
  // The window's focus and its minimising both report it: the second notice of the same
  // state says nothing new.
  if (paused == paused_) return;
  paused_ = paused;
  resumed_ = !paused;
  if (tap_) tap_->Paused(paused);
  if (scene_) scene_->NotifyPause(paused);
  // An application in the background may be ended without a word: what it saved going
  // there is on disk first.
  if (!paused) return;
  file_writer().WaitUntilWritten();
  Debug("background: the game is paused and what it saved is on disk");
}

void Engine::Quit() {
  if (tap_ && !quit_) tap_->Quitting();
  quit_ = true;
}

std::string Engine::SystemLanguage() const {
  if (!options_.language.empty()) return LanguageFromOption(options_.language);
  return PlatformLanguage();
}

std::shared_ptr<const UrlOpening> Engine::OpenURL(const std::string& url) {
  Debug("open url: " + url);
  auto opening = std::make_shared<UrlOpening>();
  if (options_.headless && options_.url_opener.empty()) opening->Set(UrlOpening::State::kOpened);
  else OpenExternally(url, options_.url_opener, opening);
  return opening;
}

}  // namespace engine
