// The game services' HTTP client in the page: the browser's fetch. The page's script keeps
// each answer under its request's number until the game takes it at the platform's point
// of the frame (http_bridge.js); a request the server leaves unanswered is aborted at its
// time limit.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <deque>

#include "platform/http_client.h"

// The request goes; its answer waits in the page's script under `id`.
EM_JS(void, PageFetch,
      (int id, const char* url, const char* method, const char* headers, const char* body, int body_len, int timeout_ms,
       int max_bytes),
      {
        Module['platformFetch'](id, UTF8ToString(url), UTF8ToString(method), JSON.parse(UTF8ToString(headers)),
                                body_len > 0 ? HEAPU8.slice(body, body + body_len) : null, timeout_ms, max_bytes);
      });
// -1 while the answer is on its way; then the status (0: none came) and its length.
EM_JS(int, PageFetchStatus, (int id), { return Module['platformFetchStatus'](id); });
EM_JS(int, PageFetchLength, (int id), { return Module['platformFetchLength'](id); });
// The answer's headers as a JSON object of lower-case names, into `out` of `size` bytes.
EM_JS(void, PageFetchHeaders, (int id, char* out, int size), { Module['platformFetchHeaders'](id, out, size); });
// Copies the answer (or, with no answer, the reason) out and forgets it.
EM_JS(void, PageFetchTake, (int id, char* out), { Module['platformFetchTake'](id, out); });

namespace platform {

namespace {

class PageHttpClient : public HttpClient {
 public:
  PageHttpClient(const std::string& base_url, HttpLimits limits) : base_(base_url), limits_(limits) {
    if (!base_.empty() && base_.back() == '/') base_.pop_back();
  }

  void Send(HttpRequest r, HttpDone done) override {
    nlohmann::json headers = nlohmann::json::object();
    for (auto& [name, value] : r.headers) headers[name] = value;
    if (!r.body.empty() || r.method == "POST" || r.method == "PUT") headers["Content-Type"] = r.content_type;
    int id = next_id_++;
    PageFetch(id, (base_ + r.path).c_str(), r.method.c_str(), headers.dump().c_str(), r.body.data(),
              static_cast<int>(r.body.size()), static_cast<int>(limits_.answer_seconds * 1000),
              static_cast<int>(limits_.max_answer_bytes));
    waiting_.push_back({id, std::move(done)});
  }

  void Deliver() override {
    // In the order sent: a later answer waits for the earlier ones.
    while (!waiting_.empty()) {
      int id = waiting_.front().first;
      int status = PageFetchStatus(id);
      if (status < 0) return;
      std::string headers(4096, '\0');
      PageFetchHeaders(id, headers.data(), static_cast<int>(headers.size()));
      std::string bytes(static_cast<size_t>(PageFetchLength(id)), '\0');
      PageFetchTake(id, bytes.data());
      HttpAnswer answer;
      answer.status = status;
      (status > 0 ? answer.body : answer.error) = std::move(bytes);
      nlohmann::json h = nlohmann::json::parse(headers.c_str(), nullptr, false);
      if (h.is_object())
        for (auto& [name, value] : h.items())
          if (value.is_string()) answer.headers.push_back({name, value.get<std::string>()});
      HttpDone done = std::move(waiting_.front().second);
      waiting_.pop_front();
      if (done) done(std::move(answer));
    }
  }

  size_t pending() const override { return waiting_.size(); }

 private:
  std::string base_;
  HttpLimits limits_;
  int next_id_ = 1;
  std::deque<std::pair<int, HttpDone>> waiting_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient(const std::string& base_url, HttpLimits limits) {
  return std::make_unique<PageHttpClient>(base_url, limits);
}

}  // namespace platform
#endif
