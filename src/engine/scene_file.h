#pragma once
// Scene, prefab and material files, checked as they load. Each problem is one line that
// names the file, the object and the key: a value of the wrong type or out of range, a
// key or shape the engine does not know, a prefab that is missing or contains itself.
// A file with any problem does not load; nothing in it is taken with a silent default.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Resources;
class Scene;

// A scene file: "camera", "physics", "preload" and "objects" (see scene_file.cpp).
void CheckSceneFile(const nlohmann::json& file, const std::string& where, Resources& resources,
                    std::vector<std::string>& problems);
// A prefab: one object.
void CheckPrefabFile(const nlohmann::json& object, const std::string& where, Resources& resources,
                     std::vector<std::string>& problems);
// A physics material: "friction" and "bounciness".
void CheckMaterialFile(const nlohmann::json& material, const std::string& where, std::vector<std::string>& problems);

// The camera and the gravity of a checked scene file, set on its scene.
void ApplySceneSettings(const nlohmann::json& file, Scene& scene);

}  // namespace engine
