/*
 * Maps HTTP requests to the server's functions and their answers back to HTTP. A request first
 * meets the pre-routing handler, which starts its clock, settles CORS and applies the address
 * limit; then a route checks credentials, input and any tighter limit before calling the function
 * that does the work. The helpers of Routes write the refusal themselves, so a route that gets
 * nothing back from one must simply return. Failures without a body and exceptions are turned into
 * the same JSON error form, and the logger closes the request using the thread-local values set on
 * the way.
 */
#include "server/api.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "server/accounts.h"
#include "server/boards.h"
#include "server/cloud_save.h"
#include "server/games.h"
#include "server/unlocks.h"

namespace server {
namespace {

// A save of the game is under 2 KiB; this leaves room for much larger grids.
constexpr size_t kMostSaveBytes = 64 * 1024;

// What the log line of the request under way needs beyond the request and its answer.
thread_local std::chrono::steady_clock::time_point request_start;
// Set by Routes::Account once the credentials hold. A worker thread serves many requests, so the
// pre-routing handler clears it; otherwise a request without credentials would be logged under an
// earlier one's account.
thread_local std::string request_account;

// Bytes win over JSON: when an answer has both, its json is not sent.
void Send(httplib::Response& res, const Answer& a) {
  res.status = a.status;
  for (const auto& [k, v] : a.headers) res.set_header(k, v);
  if (a.bytes)
    res.set_content(reinterpret_cast<const char*>(a.bytes->data()), a.bytes->size(), "application/octet-stream");
  else res.set_content(a.json.dump(), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& code, const std::string& message) {
  Send(res, Answer::Error(status, code, message));
}

std::string Timestamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

// Holds the route handlers and the checks they share. The handlers keep a pointer to this object,
// so it must live as long as the server can call them; Context owns it for that reason.
class Routes {
 public:
  explicit Routes(Context& c) : c_(c) {}

  // The account of a request's credentials, the rate of the account checked; or the
  // answer to send instead.
  std::optional<std::string> Account(const httplib::Request& req, httplib::Response& res) {
    // A header that does not parse, an unknown account and a wrong secret all end in the same 401.
    std::optional<Credentials> creds = ParseAuthorization(req.get_header_value("Authorization"));
    std::optional<std::string> account = creds ? accounts::Authenticate(c_.db, *creds) : std::nullopt;
    if (!account) {
      SendError(res, 401, "unauthorized", "this request needs \"Authorization: Bearer ACCOUNT_ID:SECRET\"");
      return std::nullopt;
    }
    // Noted before the rate check, so that a request refused with 429 is still logged under its
    // account.
    request_account = *account;
    // At an account rate of 120 the second value is 120 / 4 + 5 = 35; the added 5 keeps it from
    // shrinking to almost nothing when the rate is set low.
    if (!Allow(res, "account:" + *account, {c_.options.account_rate, c_.options.account_rate / 4 + 5}))
      return std::nullopt;
    return account;
  }

  // The account, when the request carries credentials that hold; nothing otherwise.
  std::optional<std::string> MaybeAccount(const httplib::Request& req, httplib::Response& res, bool& refused) {
    // An empty return has two meanings, and this flag tells them apart: without the header the
    // request goes on as anonymous, while with credentials that fail, or an account over its rate,
    // the answer is already written and the route must not send another.
    refused = false;
    if (!req.has_header("Authorization")) return std::nullopt;
    std::optional<std::string> account = Account(req, res);
    refused = !account;
    return account;
  }

  // The prefix of the key ("signin:", "save:", "address:") keeps one limit from using up another's
  // allowance for the same address or account. On false the 429 is already written.
  bool Allow(httplib::Response& res, const std::string& key, RateLimits::Rate rate) {
    if (c_.limits.Allow(key, rate)) return true;
    res.set_header("Retry-After", "10");
    SendError(res, 429, "rate_limited", "too many requests: try again in a little while");
    return false;
  }

  // On an empty return the 400 is already written.
  std::optional<nlohmann::json> Json(const httplib::Request& req, httplib::Response& res) {
    std::optional<nlohmann::json> body = ParseJsonObject(req.body);
    if (!body) SendError(res, 400, "bad_json", "the body must be a JSON object of at most 4 KiB");
    return body;
  }

  void Install(httplib::Server& http) {
    // Sign-ins get a sixtieth of the address rate, but at least 1: a rate of 600 gives 10, a rate
    // of 30 would give 0.5 and is raised to 1. The handler copies the value, as it runs long after
    // Install has returned.
    const double signins = std::max(1.0, c_.options.address_rate / 60);
    http.Post("/v1/accounts", [this, signins](const httplib::Request& req, httplib::Response& res) {
      if (!Allow(res, "signin:" + req.remote_addr, {signins, 10})) return;
      Send(res, accounts::SignIn(c_.db));
    });
    // Needs no Authorization header: a new device has no credentials yet, and the code stands in
    // for them.
    http.Post("/v1/accounts/link", [this](const httplib::Request& req, httplib::Response& res) {
      // Guessing codes is slow: a few tries a minute from an address.
      if (!Allow(res, "link:" + req.remote_addr, {5, 5})) return;
      if (auto body = Json(req, res)) Send(res, accounts::Redeem(c_.db, *body));
    });
    http.Get("/v1/account", [this](const httplib::Request& req, httplib::Response& res) {
      if (auto account = Account(req, res)) Send(res, accounts::Get(c_.db, *account));
    });
    http.Put("/v1/account/name", [this](const httplib::Request& req, httplib::Response& res) {
      if (auto account = Account(req, res))
        if (auto body = Json(req, res)) Send(res, accounts::SetName(c_.db, *account, *body));
    });
    http.Post("/v1/account/link-code", [this](const httplib::Request& req, httplib::Response& res) {
      if (auto account = Account(req, res)) Send(res, accounts::MakeLinkCode(c_.db, *account));
    });
    http.Get("/v1/save", [this](const httplib::Request& req, httplib::Response& res) {
      if (auto account = Account(req, res)) Send(res, cloud_save::Download(c_.db, *account));
    });
    http.Put("/v1/save", [this](const httplib::Request& req, httplib::Response& res) {
      auto account = Account(req, res);
      if (!account) return;
      std::optional<int64_t> base = ParseCount(req.get_header_value("X-Base-Version"), INT64_MAX);
      if (!base)
        return SendError(res, 400, "bad_version",
                         "\"X-Base-Version\" must be the version the save came from (0 for none)");
      // Version and size are checked before the save's own limit, so a request refused for either
      // does not count against it. At a save rate of 12 that limit's second value is 12 / 6 + 1 =
      // 3.
      if (req.body.size() > kMostSaveBytes) return SendError(res, 413, "too_large", "a save is at most 64 KiB");
      // One save every few seconds per account, as the game uploads them.
      if (!Allow(res, "save:" + *account, {c_.options.save_rate, c_.options.save_rate / 6 + 1})) return;
      Send(res, cloud_save::Upload(c_.db, *account, *base, Blob(req.body.begin(), req.body.end())));
    });
    http.Get("/v1/save/backups", [this](const httplib::Request& req, httplib::Response& res) {
      if (auto account = Account(req, res)) Send(res, cloud_save::Backups(c_.db, *account));
    });
    // The pattern must match the whole path: an id that is not exactly 32 lowercase hex digits
    // reaches no handler and gets the 404 of the error handler, and the longer /restore path does
    // not land here.
    http.Get(R"(/v1/save/backups/([0-9a-f]{32}))", [this](const httplib::Request& req, httplib::Response& res) {
      if (auto account = Account(req, res)) Send(res, cloud_save::Backup(c_.db, *account, req.matches[1]));
    });
    http.Post(R"(/v1/save/backups/([0-9a-f]{32})/restore)",
              [this](const httplib::Request& req, httplib::Response& res) {
                if (auto account = Account(req, res)) Send(res, cloud_save::Restore(c_.db, *account, req.matches[1]));
              });
    http.Post("/v1/games/token", [this](const httplib::Request& req, httplib::Response& res) {
      if (auto account = Account(req, res))
        if (Allow(res, "token:" + *account, {c_.options.game_rate, c_.options.game_rate / 2 + 1}))
          Send(res, games::IssueToken(c_.db, *account));
    });
    http.Post("/v1/games", [this](const httplib::Request& req, httplib::Response& res) { Submit(req, res); });
    // Credentials are optional here, but wrong ones are refused rather than ignored. The account,
    // if there is one, is passed on with the id.
    http.Get(R"(/v1/games/([0-9a-f]{32}))", [this](const httplib::Request& req, httplib::Response& res) {
      bool refused = false;
      auto account = MaybeAccount(req, res, refused);
      if (!refused) Send(res, games::Status(c_.db, account, req.matches[1]));
    });
    http.Get(R"(/v1/games/([0-9a-f]{32})/replay)", [this](const httplib::Request& req, httplib::Response& res) {
      bool refused = false;
      auto account = MaybeAccount(req, res, refused);
      if (!refused) Send(res, games::Replay(c_.db, account, req.matches[1]));
    });
    http.Get(R"(/v1/boards/([a-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
      // The pattern lets any lowercase word through, so the name is looked up here, before any
      // credentials are checked.
      std::optional<boards::Board> board = boards::Find(req.matches[1]);
      if (!board) return SendError(res, 404, "unknown_board", "the boards are today, week and all");
      bool refused = false;
      auto account = MaybeAccount(req, res, refused);
      if (!refused) Send(res, boards::Show(c_.db, *board, account));
    });
    http.Get("/v1/achievements", [this](const httplib::Request& req, httplib::Response& res) {
      if (auto account = Account(req, res)) Send(res, unlocks::List(c_.db, *account));
    });
    // Needs no account, but still counts against the address limit, which is applied before
    // routing.
    http.Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
      Answer a;
      a.json = {{"status", "ok"}, {"queued", c_.pool.Queued()}};
      Send(res, a);
    });
  }

 private:
  // Takes a finished game: the replay is the raw body, while the token and the claimed score come
  // as optional query parameters. The game is stored first and queued for verification after.
  void Submit(const httplib::Request& req, httplib::Response& res) {
    auto account = Account(req, res);
    if (!account) return;
    if (req.body.empty()) return SendError(res, 400, "empty_replay", "the body must be the game's replay");
    if (req.body.size() > c_.options.max_replay_bytes)
      return SendError(res, 413, "too_large",
                       "a replay is at most " + std::to_string(c_.options.max_replay_bytes / 1024) + " KiB");
    // A missing token is passed on as none; one that is present but malformed is refused, not
    // dropped. The claimed score below is treated the same way.
    std::optional<std::string> token;
    if (req.has_param("token")) {
      token = req.get_param_value("token");
      if (!IsId(*token)) return SendError(res, 400, "bad_token", "\"token\" must be a game token the server gave");
    }
    std::optional<int64_t> claimed;
    if (req.has_param("claimed_score")) {
      claimed = ParseCount(req.get_param_value("claimed_score"), INT64_MAX);
      if (!claimed) return SendError(res, 400, "bad_score", "\"claimed_score\" must be a whole number");
    }
    // Comes after the checks of the input, so a malformed submission does not use up the account's
    // allowance for games.
    if (!Allow(res, "submit:" + *account, {c_.options.game_rate, c_.options.game_rate / 2 + 1})) return;
    // Filled in by games::Submit; if it stays empty there is no game to queue, and only the answer
    // goes out.
    std::string id;
    Answer a = games::Submit(c_.db, *account, Blob(req.body.begin(), req.body.end()), token, claimed, id);
    // Answered once stored: the game is verified whether or not the server stays up.
    if (!id.empty()) c_.pool.Enqueue(id);
    Send(res, a);
  }

  Context& c_;
};

// Database, pool and options are kept as references, so they must outlive the context.
Context::Context(Database& db, VerificationPool& pool, const Options& options) : db(db), pool(pool), options(options) {}
// Defined here because the header only declares Routes, and unique_ptr needs the complete class to
// delete it.
Context::~Context() = default;

void InstallRoutes(httplib::Server& http, Context& context) {
  // Replaces any earlier Routes. Calling this twice with one context would leave the first
  // server's handlers pointing at a deleted object.
  context.routes = std::make_unique<Routes>(context);
  context.routes->Install(http);
  const Options& o = context.options;
  // The body is read only up to the largest a route takes; a larger one is refused (413)
  // before it is read whole.
  http.set_payload_max_length(std::max(o.max_replay_bytes, kMostSaveBytes) + 1);
  // Seconds, then microseconds. These bound how long a stalled client can keep a worker thread
  // waiting on a read or a write.
  http.set_read_timeout(10, 0);
  http.set_write_timeout(10, 0);
  http.set_keep_alive_max_count(100);
  // Runs before a route is chosen and before the body is read. Handled sends the response as it
  // stands, Unhandled lets routing go on.
  http.set_pre_routing_handler([&context](const httplib::Request& req, httplib::Response& res) {
    request_start = std::chrono::steady_clock::now();
    request_account.clear();
    const std::string origin = req.get_header_value("Origin");
    // The test for an empty option matters: a request without an Origin header yields an empty
    // string, which would otherwise equal an option left unset.
    const bool allowed_origin = !context.options.cors_origin.empty() && origin == context.options.cors_origin;
    // Set before any refusal, so that a page on the allowed origin can also read a 401 or 429.
    // Browsers hide the three exposed headers from scripts unless they are named here.
    if (allowed_origin) {
      res.set_header("Access-Control-Allow-Origin", origin);
      res.set_header("Vary", "Origin");
      res.set_header("Access-Control-Expose-Headers", "X-Save-Version, X-Total-Points, Retry-After");
    }
    // Preflight requests are answered here, since no route takes OPTIONS, and before the address
    // limit, so they don't count against it. A browser may reuse the answer for 600 s.
    if (req.method == "OPTIONS") {
      if (!allowed_origin) {
        SendError(res, 403, "origin_refused", "requests from this origin are not allowed");
        return httplib::Server::HandlerResponse::Handled;
      }
      res.status = 204;
      res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT");
      res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, X-Base-Version");
      res.set_header("Access-Control-Max-Age", "600");
      return httplib::Server::HandlerResponse::Handled;
    }
    // An address rate of 60 gives 60 / 4 + 10 = 25 as the second value.
    const double rate = context.options.address_rate;
    if (!context.limits.Allow("address:" + req.remote_addr, {rate, rate / 4 + 10})) {
      res.set_header("Retry-After", "10");
      SendError(res, 429, "rate_limited", "too many requests from this address: try again in a little while");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Called for error statuses, including those the routes set themselves. A body means the answer
  // is already written and must stay; only the library's own bare errors get one here.
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 404) return SendError(res, 404, "not_found", "no such request in this API");
    if (res.status == 413) return SendError(res, 413, "too_large", "the request is larger than this server takes");
    SendError(res, res.status, res.status < 500 ? "bad_request" : "server_error", "the request could not be read");
  });
  http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      // Rethrowing is the way to reach the message inside an exception_ptr. The message goes to
      // stderr only, and the client gets a fixed text.
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "%s error in %s %s: %s\n", Timestamp().c_str(), req.method.c_str(), req.path.c_str(),
                 what.c_str());
    SendError(res, 500, "server_error", "the server could not answer this request");
  });
  // One line per request: no query, no headers, no body, so no secret or token.
  http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request_start).count();
    // Only the first 8 characters of the account are logged. substr(0, 8) is valid on an empty
    // string too, so a request without an account prints nothing there.
    std::printf("%s %s %s %s %d %zuB %.1fms%s%s\n", Timestamp().c_str(), req.remote_addr.c_str(), req.method.c_str(),
                req.path.c_str(), res.status, res.body.size(), ms,
                request_account.empty() ? "" : " account=", request_account.substr(0, 8).c_str());
    // Flushed per line, as stdout is buffered in blocks when it goes to a file or a pipe.
    std::fflush(stdout);
  });
}

}  // namespace server
