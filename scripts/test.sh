#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. The loopback servers the tests start
# are stopped at the end (scripts/test_services.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
BUILD_DIR=${MX_BUILD_DIR:-build}
. scripts/test_services.sh
stop_started_services_on_exit "$BUILD_DIR"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
