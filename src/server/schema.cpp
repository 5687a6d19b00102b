#include "server/schema.h"

#include <array>

namespace server {
namespace {

// Times are microseconds since 1970 (UTC); ids are random hexadecimal text.
const std::array<std::vector<const char*>, 2> kMigrations = {{
    {
        R"(CREATE TABLE accounts (
             id TEXT PRIMARY KEY,
             display_name TEXT NOT NULL DEFAULT '',
             created_at BIGINT NOT NULL,
             verified_points BIGINT NOT NULL DEFAULT 0))",
        // One row per device: each has its own secret, kept only as its hash.
        R"(CREATE TABLE credentials (
             account_id TEXT NOT NULL REFERENCES accounts(id),
             secret_hash BYTEA NOT NULL,
             created_at BIGINT NOT NULL,
             PRIMARY KEY (account_id, secret_hash)))",
        R"(CREATE TABLE link_codes (
             code TEXT PRIMARY KEY,
             account_id TEXT NOT NULL REFERENCES accounts(id),
             expires_at BIGINT NOT NULL,
             used_at BIGINT))",
        // Every save a device uploaded, kept: the current one, those it replaced, and the
        // backups (the loser of a conflict, the save a restore replaced).
        R"(CREATE TABLE save_uploads (
             id TEXT PRIMARY KEY,
             account_id TEXT NOT NULL REFERENCES accounts(id),
             bytes BYTEA NOT NULL,
             total_points BIGINT NOT NULL,
             role TEXT NOT NULL,
             uploaded_at BIGINT NOT NULL))",
        "CREATE INDEX save_uploads_by_account ON save_uploads (account_id, role, uploaded_at)",
        R"(CREATE TABLE cloud_saves (
             account_id TEXT PRIMARY KEY REFERENCES accounts(id),
             version BIGINT NOT NULL,
             upload_id TEXT NOT NULL REFERENCES save_uploads(id)))",
        R"(CREATE TABLE game_tokens (
             token TEXT PRIMARY KEY,
             account_id TEXT NOT NULL REFERENCES accounts(id),
             issued_at BIGINT NOT NULL,
             used_at BIGINT))",
        R"(CREATE TABLE games (
             id TEXT PRIMARY KEY,
             account_id TEXT NOT NULL REFERENCES accounts(id),
             status TEXT NOT NULL,
             reason TEXT,
             replay BYTEA NOT NULL,
             token_issued_at BIGINT,
             submitted_at BIGINT NOT NULL,
             claimed_score BIGINT,
             score BIGINT,
             lives BIGINT,
             points BIGINT,
             played_ms BIGINT,
             verified_at BIGINT))",
        "CREATE INDEX games_by_status ON games (status, submitted_at)",
        "CREATE INDEX games_by_account ON games (account_id, submitted_at)",
        // Each player's best game of a board's period (board: day, week, all; period: the
        // day or week number, 0 for all time), and how many players stand at each score,
        // so that a rank is a sum over the scores above and a count of the earlier ties.
        R"(CREATE TABLE board_entries (
             board TEXT NOT NULL,
             period BIGINT NOT NULL,
             account_id TEXT NOT NULL REFERENCES accounts(id),
             score BIGINT NOT NULL,
             achieved_at BIGINT NOT NULL,
             game_id TEXT NOT NULL,
             PRIMARY KEY (board, period, account_id)))",
        "CREATE INDEX board_entries_by_rank ON board_entries (board, period, score DESC, achieved_at)",
        R"(CREATE TABLE board_counts (
             board TEXT NOT NULL,
             period BIGINT NOT NULL,
             score BIGINT NOT NULL,
             players BIGINT NOT NULL,
             PRIMARY KEY (board, period, score)))",
        R"(CREATE TABLE achievements (
             account_id TEXT NOT NULL REFERENCES accounts(id),
             achievement INTEGER NOT NULL,
             unlocked_at BIGINT NOT NULL,
             source TEXT NOT NULL,
             PRIMARY KEY (account_id, achievement)))",
    },
    {
        // A game sent again (its answer lost on the way) is the game already there, unless
        // that one was refused (for a score it was sent with, say): then it is played again.
        "ALTER TABLE games ADD COLUMN replay_sha BYTEA",
        "CREATE INDEX games_by_replay ON games (account_id, replay_sha)",
    },
}};

}  // namespace

int Migrate(Database& db) {
  db.Transact([](Connection& c) {
    c.Run("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
  });
  int at = 0;
  for (size_t i = 0; i < kMigrations.size(); ++i) {
    int version = static_cast<int>(i + 1);
    for (int attempt = 0;; ++attempt) {
      try {
        db.Transact([&](Connection& c) {
          if (!c.Run("SELECT version FROM schema_migrations WHERE version = $1", {int64_t{version}}).empty()) return;
          // The row first: a second server migrating at the same time waits on it, then
          // finds it there (or fails on its key, and looks again).
          c.Run("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, 0)", {int64_t{version}});
          for (const char* sql : kMigrations[i]) c.Run(sql);
        });
        break;
      } catch (const DatabaseError&) {
        if (attempt == 3) throw;
      }
    }
    at = version;
  }
  return at;
}

}  // namespace server
