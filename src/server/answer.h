#pragma once
// What a request is answered: a status and a JSON body, or bytes (a save, a replay).
#include <chrono>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/database.h"

namespace server {

struct Answer {
  int status = 200;
  nlohmann::json json = nlohmann::json::object();
  std::optional<Blob> bytes;
  std::map<std::string, std::string> headers;

  // {"error": {"code": CODE, "message": MESSAGE}}: the code for programs, the message
  // for people.
  static Answer Error(int status, const std::string& code, const std::string& message) {
    Answer a;
    a.status = status;
    a.json = {{"error", {{"code", code}, {"message", message}}}};
    return a;
  }
};

// Microseconds since 1970, UTC.
inline int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace server
