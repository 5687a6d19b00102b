#include "menus/scene_loader.h"

#include <cmath>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/named_objects.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "state/ad_requests.h"
#include "state/exchange.h"

namespace {

// The engine holds a load back at 0.9. The comparison is in float, as the progress is:
// 0.9 as a double lies above the engine's 0.9f, and the loader would wait forever.
constexpr float kHeldBack = 0.9f;

// The bar for progress p, stretched to y_scale: its world x follows p, y and z stay.
void PlaceBar(engine::Scene& scene, const std::string& bar, float p, float y_scale) {
  engine::Object* o = scene.Find(bar);
  if (!o) return;
  o->SetLocalScale({0.1f, y_scale, 1});
  engine::Vec3 at = o->position();
  at.x = 100.0f * p * 0.037f - 3.98f;
  o->SetPosition(at);
}

void LogFailure(const std::string& name) { engine::Debug("LoadScene: cannot load scene '" + name + "'"); }

void RemoveBanner() {
  if (Exchange::AreAdsAvailable) ad_requests::AdsScript::banner_mode = 2;
}

}  // namespace

LoaderStyle MenuLoaderStyle() { return {}; }

LoaderStyle GameLoaderStyle() { return {"bar_bar", RemoveBanner}; }

std::string LoadingLabel(float progress) {
  if (progress >= kHeldBack) return "Loading at 100%";
  // lrint rounds in the current mode, which is to nearest with halves to even.
  return "Loading at " + std::to_string(std::lrint(100.0f * progress)) + "%";
}

engine::Routine LoadSceneRoutine(engine::Behaviour& owner, std::string scene, LoaderStyle style) {
  if (style.before_load) style.before_load();
  engine::SceneLoad* load = owner.engine().LoadSceneAsync(scene);
  if (load->failed()) {
    // Nothing is shown: the screen stays as it is.
    LogFailure(scene);
    co_return;
  }
  engine::Show(owner.scene(), "loading_bar");
  load->allowSceneActivation = false;

  // The load lives until the switch, and the switch ends this routine with its scene:
  // the pointer stays good for as long as the routine runs.
  float p = load->progress();
  while (p < kHeldBack) {
    engine::SetText(owner.scene(), "loading_bar_text", LoadingLabel(p));
    PlaceBar(owner.scene(), style.bar, p, 100.0f * p * 0.02f + 0.1f);
    co_await engine::NextFrame{};
    if (load->failed()) {
      LogFailure(scene);
      engine::Hide(owner.scene(), "loading_bar");
      co_return;
    }
    p = load->progress();
  }
  PlaceBar(owner.scene(), style.bar, p, 2.1f);
  engine::SetText(owner.scene(), "loading_bar_text", LoadingLabel(p));
  co_await engine::WaitSeconds{0.2};
  load->allowSceneActivation = true;
}

engine::Routine MenuLoadScene(engine::Behaviour& owner, std::string scene) {
  return LoadSceneRoutine(owner, std::move(scene), MenuLoaderStyle());
}

engine::Routine GameLoadScene(engine::Behaviour& owner, std::string scene) {
  return LoadSceneRoutine(owner, std::move(scene), GameLoaderStyle());
}
