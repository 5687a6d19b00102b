#pragma once
// The server's command line.
#include <optional>
#include <string>

#include "server/verifier.h"

namespace server {

struct Options {
  std::string db;  // empty: "sqlite:" + data_dir + "/server.db"
  std::string host = "127.0.0.1";
  int port = 8787;  // 0: any free port (the one taken is printed)
  std::string data_dir;
  std::string verifier;  // the game's binary; empty: "slinghoops" beside the server
  int workers = 0;       // verification workers; 0: one per core but one
  int threads = 32;      // request threads
  std::string cors_origin;
  std::string tls_cert, tls_key;
  size_t max_replay_bytes = 512 * 1024;
  VerifyLimits limits;
  double address_rate = 600;  // requests a minute from one address
  double account_rate = 240;  // requests a minute of one account
  double save_rate = 20;      // cloud saves a minute of one account
  double game_rate = 12;      // games submitted (and tokens asked, each) a minute of one account
};

struct Parsed {
  std::optional<Options> options;  // empty: stop (help shown, or an error)
  int exit_code = 0;
  std::string text;  // the help, or what is wrong
};

Parsed ParseOptions(int argc, char** argv);

}  // namespace server
