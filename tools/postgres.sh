#!/usr/bin/env bash
# A PostgreSQL cluster of its own for the server's tests and benchmark: Debian's
# PostgreSQL 15, in a scratch folder, listening on loopback only, run by an unprivileged
# user (PostgreSQL refuses to run as root: as root, the cluster runs as "nobody").
#
#   tools/postgres.sh start DIR   makes and starts the cluster in DIR (a new folder), and
#                                 prints its URL: postgresql://slinghoops@127.0.0.1:PORT/postgres
#   tools/postgres.sh stop DIR    stops it (the folder stays; remove it yourself)
#
# The cluster trusts every connection from loopback (no password): it is a test's
# scratch database, never one to keep data in.
set -euo pipefail

bin="${SLINGHOOPS_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}"
command="${1:-}"
dir="${2:-}"
if [ -z "$command" ] || [ -z "$dir" ]; then
  echo "usage: tools/postgres.sh start|stop DIR" >&2
  exit 2
fi
if [ ! -x "$bin/initdb" ]; then
  echo "PostgreSQL 15 is not installed (tools/setup.sh installs it)" >&2
  exit 1
fi

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

case "$command" in
  start)
    mkdir -p "$dir"
    dir="$(cd "$dir" && pwd)"
    if [ "$(id -u)" -eq 0 ]; then
      chown nobody: "$dir"
      if ! runuser -u nobody -- test -w "$dir"; then
        echo "the user nobody cannot reach $dir: give its parent folders o+x" >&2
        exit 1
      fi
    fi
    port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    as_owner "$bin/initdb" -D "$dir/data" -U slinghoops --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    # Durable commits (the tests kill the server and count what it acknowledged), a
    # socket in the scratch folder, nothing but loopback.
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir -c max_connections=300 -c fsync=on" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    echo "$port" >"$dir/port"
    echo "postgresql://slinghoops@127.0.0.1:$port/postgres"
    ;;
  stop)
    if [ -f "$dir/data/postmaster.pid" ]; then as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null; fi
    ;;
  *)
    echo "usage: tools/postgres.sh start|stop DIR" >&2
    exit 2
    ;;
esac
