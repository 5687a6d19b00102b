/*
 * Keeps one scene's objects and behaviours and carries them from creation to release. New objects
 * enter the owning list and the indexes, and behaviours join lists that the frame steps walk.
 * AwakeAll runs once the scene is built; after that StartPending must reach a behaviour before the
 * update steps will call it. Destroy takes an object out of the indexes at once but leaves its
 * memory to FlushDestroyed, so raw pointers held by a running loop stay valid. FlushDestroyed must
 * therefore not run inside one of those loops.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/resources.h"

namespace engine {

namespace {
// Raised by each constructor before use, so the first scene gets serial 1.
uint64_t scenes_made = 0;
}  // namespace

// Members are initialised in the order they are declared, so the Physics constructor receives this
// scene before its scheduler and object lists exist and must not use them.
Scene::Scene(Engine& engine, std::string name, ObjectId first_id)
    : engine_(&engine),
      name_(std::move(name)),
      physics_(std::make_unique<Physics>(*this)),
      next_id_(first_id),
      serial_(++scenes_made) {
  camera_.pixel_width = engine.screen_width();
  camera_.pixel_height = engine.screen_height();
}

Scene::~Scene() {
  // Routines first: their frames may refer to behaviours and objects.
  scheduler_.Clear();
  // Left to automatic destruction, which runs in reverse order of declaration, owned_ would go
  // before both scheduler_ and physics_.
  physics_.reset();
  owned_.clear();
}

Object* Scene::Find(const std::string& name) const {
  auto it = by_name_.find(name);
  if (it == by_name_.end() || it->second.empty()) return nullptr;
  return it->second.front();
}

Object* Scene::FindById(ObjectId id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

// The object lives behind a unique_ptr, so growth of owned_ does not move it and the returned
// pointer holds until FlushDestroyed frees it.
Object* Scene::CreateEmpty(const std::string& name, Object* parent) {
  auto o = std::make_unique<Object>(*this, next_id_++, name);
  Object* raw = o.get();
  owned_.push_back(std::move(o));
  live_.push_back(raw);
  by_id_[raw->id()] = raw;
  by_name_[name].push_back(raw);  // ids grow, so each list stays in creation order
  if (parent) raw->SetParent(parent);
  return raw;
}

// Expects the object to carry its new name already. The insertion goes by id to keep creation
// order, on which Find relies: an object with id 5 joining ids 2 and 9 lands between them, and
// Find still returns 2.
void Scene::Rename(Object* o, const std::string& old_name) {
  auto& old_list = by_name_[old_name];
  old_list.erase(std::remove(old_list.begin(), old_list.end(), o), old_list.end());
  if (old_list.empty()) by_name_.erase(old_name);
  auto& list = by_name_[o->name()];
  auto at = std::lower_bound(list.begin(), list.end(), o, [](Object* a, Object* b) { return a->id() < b->id(); });
  list.insert(at, o);
}

// From here on lookups by name or id and objects() miss the object, while owned_ and behaviours_
// still hold it and its behaviours.
void Scene::Unindex(Object* o) {
  auto it = by_name_.find(o->name());
  if (it != by_name_.end()) {
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
    if (list.empty()) by_name_.erase(it);
  }
  by_id_.erase(o->id());
  live_.erase(std::remove(live_.begin(), live_.end(), o), live_.end());
}

Object* Scene::Instantiate(const std::string& path, Object* parent) {
  const nlohmann::json* description = engine_->resources().Prefab(path);
  if (!description) {
    engine_->resources().ReportBroken(path, "error: no prefab '" + path + "'");
    return nullptr;
  }
  // While building_ is above 0, new behaviours queue instead of waking, so Awake sees the whole
  // tree. An Instantiate nested in another's build brings the count from 2 back to 1 and wakes
  // nothing; the outermost one wakes them all.
  ++building_;
  Object* root = Build(*description, parent);
  --building_;
  if (building_ == 0 && awake_) {
    std::vector<Behaviour*> wake;
    // Swapped out first, because an Awake may call Instantiate, which fills and empties
    // awaiting_awake_ itself.
    wake.swap(awaiting_awake_);
    for (Behaviour* b : wake)
      if (!b->object().destroyed()) b->Awake();
  }
  return root;
}

void Scene::AddBehaviourHooked(Behaviour* b) {
  behaviours_.push_back(b);
  unstarted_.push_back(b);
  if (!awake_) return;  // the scene wakes everything at once when it is built
  if (building_ > 0) awaiting_awake_.push_back(b);
  else b->Awake();
}

// Null and already destroyed objects are ignored, so repeated calls do no harm. A parent P with a
// child C puts C, then P on doomed_.
void Scene::Destroy(Object* o) {
  if (!o || o->destroyed_) return;
  // Children first in the list, so their behaviours go before their parent's.
  for (Object* c : std::vector<Object*>(o->children_)) Destroy(c);
  o->destroyed_ = true;
  for (auto& b : o->behaviours_) scheduler_.StopAllOf(b.get());
  Unindex(o);
  doomed_.push_back(o);
}

// Returns 0 for a destroyed owner, and the routine's frame is then freed with r without having
// run. A null owner is accepted.
RoutineId Scene::StartRoutine(Behaviour* owner, Routine r) {
  if (owner && owner->object().destroyed()) return 0;
  return scheduler_.Start(owner, std::move(r), engine_->clock().FrameCount(), engine_->clock().SceneTime());
}

void Scene::AwakeAll() {
  // Set before the loop so that behaviours added by an Awake wake on their own; they are not in
  // the copy taken next.
  awake_ = true;
  // Behaviours woken here may add more; those wake as they are added.
  std::vector<Behaviour*> initial = behaviours_;
  for (Behaviour* b : initial)
    if (!b->object().destroyed()) b->Awake();
  // Runs after every Awake above, over the objects live by then: those made while waking are
  // included and those destroyed are gone from live_.
  for (Object* o : std::vector<Object*>(live_))
    for (auto& src : o->audio_sources())
      if (src->playOnAwake) src->Play();
}

// Repeats until nothing is pending, so a behaviour added by a Start hook is started in the same
// call. The batch is swapped out because such an addition would otherwise grow the list being
// walked.
void Scene::StartPending() {
  while (!unstarted_.empty()) {
    std::vector<Behaviour*> batch;
    batch.swap(unstarted_);
    for (Behaviour* b : batch) {
      if (b->object().destroyed() || b->started) continue;
      b->started = true;
      b->Start();
    }
  }
}

// The count is fixed beforehand and the list is read by index: a hook may add behaviours, which
// can move the vector's storage and would break iterators. Those added wait for a later pass.
void Scene::FixedUpdate() {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started && !b->object().destroyed()) b->FixedUpdate();
  }
}

void Scene::Update() {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started && !b->object().destroyed()) b->Update();
  }
}

// The count is taken afresh, so a behaviour that joined during Update is in range here, but it is
// passed over until its started flag is set.
void Scene::LateUpdate() {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started && !b->object().destroyed()) b->LateUpdate();
  }
}

// Both values are passed because a waiting routine resumes only when its frame and its time have
// both come.
void Scene::TickRoutines() { scheduler_.Tick(engine_->clock().FrameCount(), engine_->clock().SceneTime()); }

// Unlike the update steps, this does not ask for started, so a behaviour hears of a pause even
// before its Start has run.
void Scene::NotifyPause(bool paused) {
  for (Behaviour* b : std::vector<Behaviour*>(behaviours_))
    if (!b->object().destroyed()) b->OnApplicationPause(paused);
}

void Scene::NotifyQuit() {
  for (Behaviour* b : std::vector<Behaviour*>(behaviours_))
    if (!b->object().destroyed()) b->OnApplicationQuit();
}

void Scene::NotifyResize() {
  // The camera is brought up to date first, so the resize hooks already see the new size.
  camera_.pixel_width = engine_->screen_width();
  camera_.pixel_height = engine_->screen_height();
  for (Behaviour* b : std::vector<Behaviour*>(behaviours_))
    if (b->started && !b->object().destroyed()) b->OnScreenResize();
}

// Works in two passes because the first reads each object's parent_, which may be on the list too:
// nothing is freed until all have been unhooked. Objects destroyed meanwhile go to the fresh
// doomed_ and wait for the next flush.
void Scene::FlushDestroyed() {
  if (doomed_.empty()) return;
  std::vector<Object*> doomed;
  doomed.swap(doomed_);
  for (Object* o : doomed) {
    for (auto& b : o->behaviours_) {
      Behaviour* raw = b.get();
      scheduler_.StopAllOf(raw);
      behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), raw), behaviours_.end());
      unstarted_.erase(std::remove(unstarted_.begin(), unstarted_.end(), raw), unstarted_.end());
    }
    physics_->Remove(*o);
    // A destroyed parent's child list is left alone, since that parent is going as well.
    if (o->parent_ && !o->parent_->destroyed_) {
      auto& c = o->parent_->children_;
      c.erase(std::remove(c.begin(), c.end(), o), c.end());
    }
  }
  for (Object* o : doomed) {
    auto it =
        std::find_if(owned_.begin(), owned_.end(), [o](const std::unique_ptr<Object>& p) { return p.get() == o; });
    // Erasing the unique_ptr is what frees the object and, with it, the behaviours it owns.
    if (it != owned_.end()) owned_.erase(it);
  }
}

}  // namespace engine
