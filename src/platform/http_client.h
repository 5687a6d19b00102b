#pragma once
// A client of one HTTP server for the game services. Sending never waits: the request goes
// on its own (a helper thread on the desktop, the browser's fetch in the page) and its
// answer comes back on the main thread, in Deliver(), which the owner calls at the
// platform's point of the frame. Requests go one after another, in the order sent.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
  std::string method = "GET";
  std::string path;  // from the server's root: "/v1/..."
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string content_type = "application/json";
};

struct HttpAnswer {
  int status = 0;     // 0: no answer (no connection, a timeout, an answer too large)
  std::string body;   // the answer's bytes
  std::string error;  // why there was no answer
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  bool answered() const { return status > 0; }
  // The value of a header of the answer ("x-save-version"), empty when it has none.
  std::string Header(const std::string& lower_case_name) const {
    for (auto& [name, value] : headers)
      if (name == lower_case_name) return value;
    return "";
  }
  bool ok() const { return status >= 200 && status < 300; }
};

using HttpDone = std::function<void(HttpAnswer)>;

struct HttpLimits {
  double connect_seconds = 3;
  double answer_seconds = 8;  // the whole answer, from the request sent
  size_t max_answer_bytes = 4 << 20;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void Send(HttpRequest request, HttpDone done) = 0;
  // Runs the callbacks of the answers that came in since the last call.
  virtual void Deliver() = 0;
  // Requests sent whose answers have not been delivered.
  virtual size_t pending() const = 0;
};

// A client of the server at `base_url` ("http://127.0.0.1:8787"); in the page an empty
// base means the page's own origin.
std::unique_ptr<HttpClient> MakeHttpClient(const std::string& base_url, HttpLimits limits = {});

// Whether a text names a server the client can reach: http:// or https://, a host, an
// optional port, no path beyond "/".
bool ServerAddress(const std::string& text);

}  // namespace platform
