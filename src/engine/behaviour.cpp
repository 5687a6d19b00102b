/*
 * Keeps a map from class name to factory, from which Create makes behaviours, and forwards a
 * behaviour's scene, engine and routine calls through its object, which must be set before they
 * are used.
 */
#include "engine/behaviour.h"

#include <map>

#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

namespace {
// Built on first use, as registrations run from static objects in other files, whose order of
// construction is not fixed.
std::map<std::string, BehaviourRegistry::Factory>& factories() {
  static std::map<std::string, BehaviourRegistry::Factory> m;
  return m;
}
}  // namespace

// A name registered twice keeps the later factory.
void BehaviourRegistry::Register(const std::string& name, Factory f) { factories()[name] = std::move(f); }

std::unique_ptr<Behaviour> BehaviourRegistry::Create(const std::string& name) {
  auto it = factories().find(name);
  if (it == factories().end()) return nullptr;
  auto b = it->second();
  b->type_name_ = name;
  return b;
}

bool BehaviourRegistry::Has(const std::string& name) { return factories().count(name) != 0; }

Scene& Behaviour::scene() const { return object_->scene(); }
Engine& Behaviour::engine() const { return object_->scene().engine(); }

RoutineId Behaviour::StartRoutine(Routine r) { return scene().StartRoutine(this, std::move(r)); }
void Behaviour::StopRoutine(RoutineId id) { scene().scheduler().Stop(id); }
bool Behaviour::RoutineRunning(RoutineId id) const { return scene().scheduler().Running(id); }

}  // namespace engine
