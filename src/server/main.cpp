// slinghoops-server: the game services' server. See --help and docs/api.md.
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "server/api.h"
#include "server/database.h"
#include "server/games.h"
#include "server/options.h"
#include "server/process_verifier.h"
#include "server/schema.h"
#include "server/verification_pool.h"

namespace {

std::string BesideThisProgram(const std::string& name) {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return name;
  return (std::filesystem::path(std::string(path, static_cast<size_t>(n))).parent_path() / name).string();
}

int Serve(const server::Options& o) {
  namespace fs = std::filesystem;
  fs::create_directories(o.data_dir);
  const int workers =
      o.workers > 0 ? o.workers : std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
  std::unique_ptr<server::Database> db = server::Database::Open(o.db, o.threads + workers);
  const int version = server::Migrate(*db);
  std::printf("database %s at schema %d\n", server::RedactUrl(o.db).c_str(), version);

  server::ProcessVerifier verifier(o.verifier.empty() ? BesideThisProgram("slinghoops") : o.verifier,
                                   o.data_dir + "/playbacks");
  server::VerificationPool pool(*db, verifier, o.limits, workers);
  // The games a stopped server had taken and not verified yet.
  for (const std::string& id : server::games::Pending(*db)) pool.Enqueue(id);

  std::unique_ptr<httplib::Server> http;
  if (!o.tls_cert.empty()) {
    http = std::make_unique<httplib::SSLServer>(o.tls_cert.c_str(), o.tls_key.c_str());
    if (!http->is_valid()) {
      std::fprintf(stderr, "slinghoops-server: the certificate or its key does not load\n");
      return 1;
    }
  } else {
    http = std::make_unique<httplib::Server>();
  }
  const int threads = o.threads;
  http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server::Context context(*db, pool, o);
  server::InstallRoutes(*http, context);

  int port = o.port;
  if (port == 0) {
    port = http->bind_to_any_port(o.host);
  } else if (!http->bind_to_port(o.host, port)) {
    port = -1;
  }
  if (port < 0) {
    std::fprintf(stderr, "slinghoops-server: cannot listen on %s:%d\n", o.host.c_str(), o.port);
    return 1;
  }
  std::printf("listening on %s://%s:%d\n", o.tls_cert.empty() ? "http" : "https", o.host.c_str(), port);
  std::fflush(stdout);

  // SIGTERM and SIGINT end the run: the requests under way are answered, the playbacks
  // under way finish, the queued games stay pending for the next start.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    std::printf("stopping on signal %d\n", sig);
    std::fflush(stdout);
    http->stop();
  });
  http->listen_after_bind();
  // The listener may also end on its own (a failed socket): the stopper is woken then.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  std::printf("stopped\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Blocked in every thread made from here on; the stopper takes them with sigwait.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  server::Parsed parsed = server::ParseOptions(argc, argv);
  if (!parsed.options) {
    std::fputs(parsed.text.c_str(), parsed.exit_code == 0 ? stdout : stderr);
    return parsed.exit_code;
  }
  try {
    return Serve(*parsed.options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "slinghoops-server: %s\n", e.what());
    return 1;
  }
}
