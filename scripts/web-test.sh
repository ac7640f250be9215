#!/usr/bin/env bash
# The browser part of ./test: builds the web version (our sources with
# warnings as errors, the libraries from Debian's sources) and runs it in
# headless chromium, then in firefox-esr on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web-build.sh
node tests/web/browser_test.js build/web build/web-test
node --experimental-websocket tests/web/firefox_test.js build/web build/web-test
