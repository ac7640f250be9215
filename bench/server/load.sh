#!/usr/bin/env bash
# The boards' server under load on loopback, bounded in time and in count:
# verified submissions a second (every one another run, raced in full by the
# verifier and stored), then the top 100 and a rider's own rank on a board of
# a million device bests filled by SQL, on SQLite and on PostgreSQL (a
# throwaway cluster, tests/server/pg_cluster.sh). The server, its verifier
# processes and the database share the cores of --cpus; wrk runs on the others.
# Not part of ./test.
#
# usage: bench/server/load.sh [--db sqlite|postgres|both] [--rows N] [--seconds S]
#                             [--submissions N] [--cpus LIST] [--bin DRAGBIKE]
set -euo pipefail
cd "$(dirname "$0")/../.."
here=bench/server
db=both rows=1000000 seconds=10 submissions=40000 cpus=0-3 bin=build/test/dragbike
while [ $# -gt 0 ]; do
  case "$1" in
    --db) db="$2"; shift 2 ;;
    --rows) rows="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --submissions) submissions="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --bin) bin="$2"; shift 2 ;;
    *) echo "usage: bench/server/load.sh [--db sqlite|postgres|both] [--rows N] [--seconds S]" \
            "[--submissions N] [--cpus LIST] [--bin DRAGBIKE]" >&2; exit 2 ;;
  esac
done
case "$db" in sqlite) backends=(sqlite) ;; postgres) backends=(postgres) ;; both) backends=(sqlite postgres) ;;
  *) echo "load.sh: --db is sqlite, postgres or both" >&2; exit 2 ;; esac
for tool in wrk sqlite3 psql curl python3 taskset; do
  command -v "$tool" >/dev/null || { echo "load.sh: needs $tool (scripts/install-deps.sh)" >&2; exit 2; }
done
[ -x "$bin" ] || { echo "load.sh: no $bin (cmake --build build/test --target dragbike)" >&2; exit 2; }
# wrk on the cores the server does not have.
wrkcpus="$(python3 - "$cpus" <<'PY'
import os, sys
mine = set()
for part in sys.argv[1].split(","):
    a, _, b = part.partition("-")
    mine.update(range(int(a), int(b or a) + 1))
rest = sorted(os.sched_getaffinity(0) - mine)
print(",".join(map(str, rest[:4])) if rest else sys.argv[1])
PY
)"

tmp="$(mktemp -d)"
server_pid=""
cluster=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [ -n "$cluster" ]; then bash tests/server/pg_cluster.sh stop "$cluster" >/dev/null 2>&1 || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
chmod 755 "$tmp"

echo "== runs: $((submissions + 512)) distinct ones from one bot run (bench/server/runs.py)"
"$bin" run --player 0:19 --mode solo --seed 3 --bot 0.9 --record "$tmp/base.replay" >/dev/null
python3 "$here/runs.py" "$tmp/base.replay" $((submissions + 512)) "$tmp/runs.bin"

start_server() {  # DB
  taskset -c "$cpus" "$bin" serve --listen 127.0.0.1:0 --db "$1" --verifiers 4 --rate-limits off \
    > "$tmp/serve.out" 2> "$tmp/serve.err" &
  server_pid=$!
  for _ in $(seq 300); do
    port="$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$tmp/serve.out")"
    [ -n "$port" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || { cat "$tmp/serve.err" >&2; exit 1; }
    sleep 0.1
  done
  echo "load.sh: the server did not listen within 30 s" >&2; exit 1
}
stop_server() {
  kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""
}

# A board of ROWS device bests (class 0, bike 19, near), one run each, ETs
# spread over 3 s, and 16 of its riders given secrets the bench knows.
fill_sql() {  # postgres|sqlite SIM
  local series
  if [ "$1" = postgres ]; then
    series="SELECT i FROM generate_series(1, $rows) AS s(i)"
    rnd="floor(random() * 3000000) / 1000000.0"
  else
    series="WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < $rows) SELECT i FROM s"
    rnd="(abs(random()) % 3000000) / 1000000.0"
  fi
  cat <<SQL
BEGIN;
INSERT INTO devices (secret_hash, name, skeleton, default_name, created)
  SELECT 'fill-' || i, 'Fill-' || i, 'fill-' || i, 'Fill-' || i, 0 FROM ($series) AS n;
INSERT INTO runs (device, sim, cls, bike, far, et, reaction, sha, shape, status, received, recording)
  SELECT id, $2, 0, 19, 0, 4.6 + $rnd, 0.2, secret_hash, secret_hash, 0, 0, ''
  FROM devices WHERE secret_hash LIKE 'fill-%';
INSERT INTO bests (sim, cls, bike, far, device, et, run, bucket)
  SELECT sim, cls, bike, far, device, et, id, floor(et * 1000) FROM runs WHERE sha LIKE 'fill-%';
INSERT INTO rank_counts (sim, cls, bike, far, bucket, n)
  SELECT sim, cls, bike, far, bucket, COUNT(*) FROM bests GROUP BY sim, cls, bike, far, bucket;
SQL
  python3 - "$rows" "$tmp/me.secrets" <<'PY'
import hashlib, secrets, sys
rows, out = int(sys.argv[1]), open(sys.argv[2], "w")
for k in range(16):
    s = secrets.token_hex(32)
    out.write(s + "\n")
    print("UPDATE devices SET secret_hash = '%s' WHERE secret_hash = 'fill-%d';"
          % (hashlib.sha256(s.encode()).hexdigest(), rows * (k + 1) // 17))
PY
  echo "COMMIT;"
  # As a board in use would be: its statistics known, and under PostgreSQL
  # vacuumed (index-only scans read no rows).
  if [ "$1" = postgres ]; then echo "VACUUM ANALYZE;"; else echo "ANALYZE;"; fi
}

bench() {  # LABEL WRK-ARGS... ; prints the label, requests/s, p50, p99, statuses
  local label="$1"; shift
  taskset -c "$wrkcpus" wrk --latency -s "$here/load.lua" "$@" > "$tmp/wrk.out" 2>&1 || { cat "$tmp/wrk.out"; exit 1; }
  printf '%-44s %s (%s)\n' "$label" "$(sed -n 's/^rate //p' "$tmp/wrk.out")" \
    "$(sed -n 's/^statuses //p' "$tmp/wrk.out")" | tee -a "$tmp/summary"
}

for backend in "${backends[@]}"; do
  echo "== $backend"
  if [ "$backend" = postgres ]; then
    cluster="$tmp/pg"
    taskset -c "$cpus" bash tests/server/pg_cluster.sh start "$cluster"
    db="$(cat "$cluster/uri")"
    [ -n "$db" ] || { echo "load.sh: PostgreSQL is not installed" >&2; exit 2; }
    run_sql_out() { psql -q -X -A -t -v ON_ERROR_STOP=1 "$db"; }
  else
    db="$tmp/boards.db"
    run_sql_out() { sqlite3 -bail "$db"; }
  fi
  start_server "$db"
  sim="$(curl -sf "http://127.0.0.1:$port/v1/health" | python3 -c 'import json,sys; print(json.load(sys.stdin)["sim"])')"
  stop_server
  t0=$(date +%s%N)
  fill_sql "$backend" "$sim" | run_sql_out >/dev/null
  printf '%-44s %10s s\n' "$backend: $rows bests filled by SQL" \
    "$(awk -v a="$t0" -v b="$(date +%s%N)" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')" | tee -a "$tmp/summary"
  start_server "$db"
  : > "$tmp/devices.secrets"
  for _ in $(seq 64); do
    curl -sf -X POST "http://127.0.0.1:$port/v1/devices" |
      python3 -c 'import json,sys; print(json.load(sys.stdin)["secret"])' >> "$tmp/devices.secrets"
  done
  DRAGBIKE_MODE=submit DRAGBIKE_RUNS="$tmp/runs.bin" DRAGBIKE_SECRETS="$tmp/devices.secrets" \
    DRAGBIKE_THREADS=4 DRAGBIKE_MAX=$((submissions / 4)) \
    bench "$backend: verified submissions (distinct runs)" -t4 -c32 -d"${seconds}s" \
    "http://127.0.0.1:$port/v1/runs"
  echo "SELECT 'stored ' || COUNT(*) FROM runs WHERE sha NOT LIKE 'fill-%';" | run_sql_out | tee -a "$tmp/summary"
  board="http://127.0.0.1:$port/v1/boards/0/19/near?limit=100"
  DRAGBIKE_MODE=board DRAGBIKE_MAX=100000 \
    bench "$backend: top 100 of $rows" -t2 -c16 -d"${seconds}s" "$board"
  DRAGBIKE_MODE=board DRAGBIKE_MAX=100000 DRAGBIKE_SECRETS="$tmp/me.secrets" \
    bench "$backend: top 100 + my rank + around" -t2 -c16 -d"${seconds}s" "$board"
  stop_server
  if [ -n "$cluster" ]; then bash tests/server/pg_cluster.sh stop "$cluster" >/dev/null; cluster=""; fi
done
echo "== summary (server and database on cores $cpus, wrk on $wrkcpus)"
cat "$tmp/summary"
