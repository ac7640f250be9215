#!/usr/bin/env bash
# ./play web's pair: web-serve.js serves the page and passes /v1/ to a
# `dragbike serve` beside it, so the game and the boards share one origin.
set -euo pipefail
bin="$1"; src="$2"
command -v node >/dev/null || { echo "SKIPPED: node is not installed"; exit 0; }
tmp="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$tmp"; }
trap cleanup EXIT
echo '<!doctype html><title>page</title>' > "$tmp/index.html"
"$bin" serve --listen 127.0.0.1:0 --db "$tmp/boards.db" --verifiers 1 > "$tmp/api.out" &
pids+=($!)
for _ in $(seq 100); do grep -q '^listening on' "$tmp/api.out" && break; sleep 0.05; done
api="$(sed -n 's/^listening on //p' "$tmp/api.out")"
[ -n "$api" ] || { echo "FAIL: dragbike serve did not start"; exit 1; }
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
DRAGBIKE_API="$api" timeout 60 node "$src/scripts/web-serve.js" "$port" "$tmp" > "$tmp/web.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q 'http://' "$tmp/web.out" && break; sleep 0.05; done
python3 - "$port" <<'PY'
import json, sys, urllib.request, urllib.error
base = "http://127.0.0.1:%s" % sys.argv[1]
page = urllib.request.urlopen(base + "/").read().decode()
assert "<title>page</title>" in page, page
health = json.load(urllib.request.urlopen(base + "/v1/health"))
assert health["ok"] is True, health
dev = json.load(urllib.request.urlopen(urllib.request.Request(base + "/v1/devices", method="POST")))
req = urllib.request.Request(base + "/v1/devices/me", headers={"Authorization": "Bearer " + dev["secret"]})
assert json.load(urllib.request.urlopen(req))["name"] == dev["name"]
try:
    urllib.request.urlopen(urllib.request.Request(base + "/v1/runs", data=b"x" * 20000, method="POST",
                                                  headers={"Authorization": "Bearer " + dev["secret"]}))
    raise SystemExit("FAIL: a 20000-byte body was taken")
except urllib.error.HTTPError as e:
    assert e.code == 413, e.code
    assert "error" in json.load(e)
print("ok: the page and /v1/ on one origin")
PY
