#pragma once
// The HTTP API, /v1/...: each route reads and checks its request, asks the part of the
// server that answers it, and writes the answer as JSON (or bytes). docs/api.md lists
// every request, answer and error. Also the limits every request passes first (size,
// rate per address and per account), CORS for the one configured origin, and the log
// line of each request.
#include <httplib.h>

#include "server/database.h"
#include "server/options.h"
#include "server/rate_limits.h"
#include "server/verification_pool.h"

namespace server {

class Routes;

struct Context {
  Context(Database& db, VerificationPool& pool, const Options& options);
  ~Context();
  Database& db;
  VerificationPool& pool;
  const Options& options;
  RateLimits limits;
  std::unique_ptr<Routes> routes;
};

// Installs the routes and the limits on `http`; `context` outlives it.
void InstallRoutes(httplib::Server& http, Context& context);

}  // namespace server
