// The game services' HTTP client on the desktop: the client itself is a module of its own
// (http_module.cpp), loaded the first time a client is made, so that the HTTP library and
// the TLS libraries under it are mapped only in a run that talks to a server. The module
// is looked for beside the binary (a build tree), then where an installed game keeps it.
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include <deque>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "platform/http_client.h"
#include "platform/http_module.h"

namespace platform {

namespace {

using MakeClient = HttpClient* (*)(const char* base_url, const HttpLimits* limits);

// A client without the module: every request is answered without an answer, with the
// reason, in the order sent, as a server that cannot be reached would be.
class NoHttpClient : public HttpClient {
 public:
  explicit NoHttpClient(std::string why) : why_(std::move(why)) {}
  void Send(HttpRequest, HttpDone done) override { due_.push_back(std::move(done)); }
  void Deliver() override {
    std::deque<HttpDone> due;
    due.swap(due_);
    while (!due.empty()) {
      HttpDone done = std::move(due.front());
      due.pop_front();
      if (!done) continue;
      HttpAnswer answer;
      answer.error = why_;
      done(std::move(answer));
    }
  }
  size_t pending() const override { return due_.size(); }

 private:
  std::string why_;
  std::deque<HttpDone> due_;
};

// The places looked in, in order: beside the binary, then where the game is installed.
std::vector<std::string> ModulePlaces() {
  std::error_code ec;
  std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return {(binary.parent_path() / SLINGHOOPS_HTTP_MODULE).string(),
          (binary.parent_path() / SLINGHOOPS_INSTALLED_HTTP_MODULE).lexically_normal().string()};
}

}  // namespace

std::unique_ptr<HttpClient> LoadHttpClient(const std::vector<std::string>& places, const std::string& base_url,
                                           HttpLimits limits) {
  // A module loaded stays to the end of the process (its clients' code lives in it); a
  // second load of it is the first one's.
  std::string why = "no HTTP client module";
  for (const std::string& place : places) {
    std::error_code ec;
    if (!std::filesystem::exists(place, ec)) continue;
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      why = dlerror();
      continue;
    }
    if (auto make = reinterpret_cast<MakeClient>(dlsym(module, "slinghoops_http_client")))
      return std::unique_ptr<HttpClient>(make(base_url.c_str(), &limits));
    why = place + ": no HTTP client in it";
  }
  engine::ReportError("game services: " + why);
  return std::make_unique<NoHttpClient>(why);
}

std::unique_ptr<HttpClient> MakeHttpClient(const std::string& base_url, HttpLimits limits) {
  static const std::vector<std::string> places = ModulePlaces();
  return LoadHttpClient(places, base_url, limits);
}

}  // namespace platform
#endif
