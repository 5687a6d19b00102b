/*
 * Sends one health request on construction and, as the engine steps it, delivers the answer,
 * calling back only if the reply is a JSON object whose status is "ok".
 */
#include "platform/server_probe.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace platform {

void ServerProbe::Install(engine::Engine& engine, const std::string& base_url, std::function<void()> found) {
  engine.AddExtension(std::make_unique<ServerProbe>(base_url, std::move(found)));
}

ServerProbe::ServerProbe(const std::string& base_url, std::function<void()> found) : found_(std::move(found)) {
  HttpLimits limits;
  limits.answer_seconds = 3;
  limits.max_answer_bytes = 4096;
  http_ = MakeHttpClient(base_url, limits);
  http_->Send({"GET", "/v1/health"}, [this](HttpAnswer a) {
    // A failed request gives a null value and bad JSON a discarded one; neither is an object, so
    // both count as no server.
    nlohmann::json j = a.ok() ? nlohmann::json::parse(a.body, nullptr, false) : nlohmann::json();
    if (j.is_object() && j.value("status", "") == "ok") {
      engine::Debug("game services: our server answers here");
      if (found_) found_();
    } else {
      engine::Debug("game services: no server of ours here; the local stand-in answers");
    }
    found_ = nullptr;
  });
}

void ServerProbe::Step() {
  if (http_) http_->Deliver();
}

}  // namespace platform
