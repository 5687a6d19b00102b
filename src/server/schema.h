#pragma once
// The database's schema: numbered migrations, the same for SQLite and PostgreSQL, each
// applied once in its own transaction and recorded in schema_migrations.
#include "server/database.h"

namespace server {

// Brings the database to the newest schema; returns the version it is at. Several
// servers starting together on one database apply each migration once.
int Migrate(Database& db);

}  // namespace server
