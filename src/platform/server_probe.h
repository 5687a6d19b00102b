#pragma once
// Whether our game services' server answers at an address: one request for its health,
// answered at the platform's point of the frame. The page asks its own origin so, and
// plays online when the server it was served with answers there.
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/http_client.h"

namespace platform {

class ServerProbe : public engine::Extension {
 public:
  // `found` runs once, on the main thread, when the server at `base_url` answers as ours.
  static void Install(engine::Engine& engine, const std::string& base_url, std::function<void()> found);
  ServerProbe(const std::string& base_url, std::function<void()> found);
  void Step() override;

 private:
  std::unique_ptr<HttpClient> http_;
  std::function<void()> found_;
};

}  // namespace platform
