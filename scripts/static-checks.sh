#!/usr/bin/env bash
# clang-tidy over our sources (src/), every check in .clang-tidy an error.
# Usage: scripts/static-checks.sh BUILD_DIR (one with compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/test}"
log="$build/clang-tidy.log"
if run-clang-tidy -p "$build" -j"${DRAGBIKE_JOBS:-$(nproc)}" -quiet "$PWD/src/" > "$log" 2>&1; then
  echo "clang-tidy: $(grep -c '^clang-tidy' "$log" || true) files, no findings"
else
  grep -E "error:|warning:" "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
  echo "clang-tidy found the above (full log: $log)"
  exit 1
fi
