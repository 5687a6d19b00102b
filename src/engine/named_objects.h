#pragma once
// The screens find their objects by name at every use: these change a found object and
// pass over a name the scene lacks (or an object without the part they change).
#include <string>

#include "engine/math.h"

namespace engine {

class Scene;

// Sets a label's text, and its drop shadow's (a child "shadow" with a label) with it.
void SetText(Scene& scene, const std::string& name, const std::string& text);
// The label's text, or "" without that label.
std::string TextOf(Scene& scene, const std::string& name);

// A scale of (0, 0, 0) collapses an object: it is not drawn and takes no press.
void SetLocalScale(Scene& scene, const std::string& name, Vec3 scale);
inline void Show(Scene& scene, const std::string& name) { SetLocalScale(scene, name, {1, 1, 1}); }
inline void Hide(Scene& scene, const std::string& name) { SetLocalScale(scene, name, {0, 0, 0}); }

void SetLocalPosition(Scene& scene, const std::string& name, Vec3 local);
void SetPosition(Scene& scene, const std::string& name, Vec3 world);

}  // namespace engine
