#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. The loopback servers the tests start
# are stopped at the end (scripts/test_services.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steptime.sh
mx_step "install (deps.sh)" bash scripts/deps.sh
mx_step "build" bash scripts/build.sh
BUILD_DIR=${MX_BUILD_DIR:-build}
. scripts/test_services.sh
stop_started_services_on_exit "$BUILD_DIR"
. scripts/testcost.sh
give_slow_tests_the_cores_first "$BUILD_DIR"
cd "$BUILD_DIR"
mx_step "tests" ctest --output-on-failure -j "${MX_JOBS:-$(nproc)}" "$@"
