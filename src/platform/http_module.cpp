// The game services' HTTP client on the desktop, built as a module of its own that the game
// loads when it first talks to a server (http_desktop.cpp): the HTTP library and the TLS
// libraries under it stay out of a run that plays offline. One helper thread sends the
// requests in turn over one kept-alive connection and queues the answers for the main thread.
#include <httplib.h>

#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/http_client.h"

namespace platform {

namespace {

// The main thread sends and delivers, and the worker thread alone runs Exchange. mutex_ guards
// queue_, answers_, pending_ and stopping_, and it is not held during an exchange, so a slow
// server does not hold up Send.
class DesktopHttpClient : public HttpClient {
 public:
  DesktopHttpClient(const std::string& base_url, HttpLimits limits) : client_(base_url), limits_(limits) {
    // Microseconds keep the fractions of a second in the limits: 0.5 becomes 500000, where whole
    // seconds would give 0.
    auto seconds = [](double s) {
      return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(s));
    };
    client_.set_connection_timeout(seconds(limits.connect_seconds));
    client_.set_read_timeout(seconds(limits.answer_seconds));
    client_.set_write_timeout(seconds(limits.answer_seconds));
    client_.set_keep_alive(true);
  }

  ~DesktopHttpClient() override {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex, so the worker cannot miss it between testing its condition and going
      // to sleep. Requests still queued are dropped and their callbacks do not run.
      stopping_ = true;
    }
    wake_.notify_all();
    // A request under way ends now rather than at its timeout.
    client_.stop();
    if (worker_.joinable()) worker_.join();
  }

  void Send(HttpRequest request, HttpDone done) override {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back({std::move(request), std::move(done)});
      ++pending_;
      // The thread starts with the first request; it waits for the mutex held here before it looks
      // at the queue.
      if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    wake_.notify_all();
  }

  void Deliver() override {
    std::deque<std::pair<HttpDone, HttpAnswer>> due;
    {
      std::lock_guard lock(mutex_);
      // The answers are taken in one swap and the callbacks run without the lock: a callback may
      // call Send or pending(), which lock the same mutex. What it sends is answered in a later
      // Deliver.
      due.swap(answers_);
    }
    for (auto& [done, answer] : due) {
      {
        std::lock_guard lock(mutex_);
        // Lowered before the callback, so a callback that asks pending() no longer counts its own
        // request.
        --pending_;
      }
      if (done) done(std::move(answer));
    }
  }

  size_t pending() const override {
    std::lock_guard lock(mutex_);
    return pending_;
  }

 private:
  struct Job {
    HttpRequest request;
    HttpDone done;
  };

  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Stopping wins over queued work.
        if (stopping_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      HttpAnswer answer = Exchange(job.request);
      std::lock_guard lock(mutex_);
      answers_.push_back({std::move(job.done), std::move(answer)});
    }
  }

  HttpAnswer Exchange(const HttpRequest& r) {
    httplib::Request req;
    req.method = r.method;
    req.path = r.path;
    for (auto& [name, value] : r.headers) req.headers.emplace(name, value);
    // A POST or PUT names its content type even with an empty body; a GET does so only when it has
    // one.
    if (!r.body.empty() || r.method == "POST" || r.method == "PUT") {
      req.body = r.body;
      req.headers.emplace("Content-Type", r.content_type);
    }
    HttpAnswer answer;
    bool too_large = false;
    req.content_receiver = [&](const char* data, size_t n, uint64_t, uint64_t) {
      // Tested before appending, so the body never grows past the limit; returning false ends the
      // transfer.
      if (answer.body.size() + n > limits_.max_answer_bytes) {
        too_large = true;
        return false;
      }
      answer.body.append(data, n);
      return true;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    if (!client_.send(req, res, error) || too_large) {
      // Part of a body may have come in already; with status 0 the answer must not carry it.
      answer.body.clear();
      answer.error = too_large ? "the answer is larger than " + std::to_string(limits_.max_answer_bytes) + " bytes"
                               : httplib::to_string(error);
      return answer;
    }
    answer.status = res.status;
    for (auto& [name, value] : res.headers) {
      std::string lower = name;
      // HttpAnswer::Header compares names exactly, in lower case.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      answer.headers.push_back({lower, value});
    }
    if (answer.body.empty()) answer.body = std::move(res.body);
    return answer;
  }

  httplib::Client client_;
  HttpLimits limits_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::deque<std::pair<HttpDone, HttpAnswer>> answers_;
  // Requests queued, under way, or answered but not yet delivered.
  size_t pending_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace

}  // namespace platform

// C linkage keeps the name as dlsym looks it up. The caller owns the client, and the limits are
// copied.
extern "C" __attribute__((visibility("default"))) platform::HttpClient* slinghoops_http_client(
    const char* base_url, const platform::HttpLimits* limits) {
  return new platform::DesktopHttpClient(base_url, *limits);
}
