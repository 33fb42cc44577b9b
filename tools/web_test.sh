#!/usr/bin/env bash
# The browser checks: builds the page (tools/web.sh) and the engine's tests for node, runs
# those tests under node, then plays the page in headless chromium (tests/web/page_test.mjs),
# comparing a frame with the native build's (build/dockyard, which must exist). Skipped, with
# one line, where emscripten, chromium or node is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

missing=()
command -v em++ >/dev/null 2>&1 || missing+=(emscripten)
{ [ -x /usr/lib/chromium/chromium ] || command -v chromium >/dev/null 2>&1; } || missing+=(chromium)
command -v node >/dev/null 2>&1 || missing+=(node)
if [ ${#missing[@]} -gt 0 ]; then
    echo "web tests skipped: ${missing[*]} not installed (tools/deps.sh emscripten chromium installs them)"
    exit 0
fi
native=${NATIVE:-build/dockyard}
[ -x "$native" ] || { echo "web_test: $native is missing: build the native program first" >&2; exit 1; }
if [ ! -d tests/web/node_modules/playwright-core ]; then
    (cd tests/web && npm ci --no-audit --no-fund --silent)
fi

start=$(date +%s)
JOBS=$jobs tools/web.sh tests
echo "web build: $(($(date +%s) - start)) s"
# The engine's tests under node (with the host's files); fork() is not there, so the store's
# process-kill tests skip themselves.
(cd build-web && node cmake/dockyard_engine_tests.js --gtest_brief=1)
(cd tests/web && node page_test.mjs ../../build-web "../../$native")
