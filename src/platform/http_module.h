#pragma once
// Making the desktop's HTTP client from its module (http_desktop.cpp): the first of the
// places that holds the module makes the client; with none, or a module that does not
// load, every request is answered without an answer, giving the reason.
#include <memory>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace platform {

std::unique_ptr<HttpClient> LoadHttpClient(const std::vector<std::string>& places, const std::string& base_url,
                                           HttpLimits limits = {});

}  // namespace platform
