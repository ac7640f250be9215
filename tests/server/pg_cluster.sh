#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server's tests, on 127.0.0.1 and a
# free port: `pg_cluster.sh start DIR` writes DIR/uri, `pg_cluster.sh stop DIR`
# stops it and removes DIR. initdb and postgres refuse to run as root, so as
# root the cluster belongs to the package's `postgres` user (via runuser).
set -euo pipefail
cmd="${1:?start|stop}"
dir="${2:?the folder of the cluster}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
as=()
if [ "$(id -u)" -eq 0 ]; then as=(runuser -u postgres --); fi
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
case "$cmd" in
  start)
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
      echo "SKIPPED: PostgreSQL is not installed (scripts/install-deps.sh installs it)"
      mkdir -p "$dir"; : > "$dir/uri"; exit 0
    fi
    "$0" stop "$dir" >/dev/null 2>&1 || true
    mkdir -p "$dir"
    chmod 755 "$(dirname "$dir")" 2>/dev/null || true
    [ ${#as[@]} -gt 0 ] && chown postgres "$dir"
    port="$(free_port)"
    timeout 60 "${as[@]}" "$bin/initdb" -D "$dir/data" -A trust -U postgres --no-sync -E UTF8 \
      --locale=C >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; exit 1; }
    timeout 60 "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 50 \
      -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" \
      start >/dev/null || { cat "$dir/server.log"; exit 1; }
    echo "postgresql://postgres@127.0.0.1:$port/postgres" > "$dir/uri"
    echo "$bin" > "$dir/bin"
    echo "PostgreSQL cluster on 127.0.0.1:$port ($dir)"
    ;;
  stop)
    if [ -d "$dir/data" ] && [ -n "$bin" ]; then
      timeout 60 "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *) echo "usage: pg_cluster.sh start|stop DIR" >&2; exit 2 ;;
esac
