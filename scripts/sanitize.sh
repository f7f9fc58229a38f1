#!/usr/bin/env bash
# Builds the program and its tests with sanitizers into a folder of their own and runs tests
# there (ctest). Any sanitizer report fails the run. The
# loopback servers the tests start are stopped at the end (scripts/test_services.sh).
#
#   scripts/sanitize.sh [ctest arguments]
#       AddressSanitizer and UndefinedBehaviorSanitizer, the suite but for the suites named
#       below, in build-asan (or $MX_SANITIZE_DIR). It also builds the benchmarks (not run), so
#       that they cannot break unseen, and checks that every file of a unity batch compiles
#       without the other files of its batch (scripts/compile_alone.py), since a batch can lend
#       a file the include it lacks.
#   scripts/sanitize.sh --thread [ctest arguments]
#       ThreadSanitizer, the build's tests (tests/sitebuild: the languages, merges and writer of
#       the site build run on threads of their own), in build-tsan (or $MX_SANITIZE_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
MODE=address
if [ "${1:-}" = "--thread" ]; then
  MODE=thread
  shift
fi
LAUNCHER=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ "$MODE" = thread ]; then
  BUILD_DIR=${MX_SANITIZE_DIR:-build-tsan}
  SAN=thread
  FLAGS="-fsanitize=thread -fno-omit-frame-pointer"
  LINK="-fsanitize=thread"
  PER_SUITE=OFF
else
  BUILD_DIR=${MX_SANITIZE_DIR:-build-asan}
  SAN=address,undefined
  FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
  LINK="-fsanitize=address,undefined -no-pie"
  PER_SUITE=ON
fi
. scripts/steptime.sh
if [ "$MODE" = thread ]; then STEP="ThreadSanitizer"; else STEP="AddressSanitizer+UBSan"; fi
# Line tables are all a sanitizer report needs (-g1): far less to compile and link than -g.
# Under AddressSanitizer a process start is what most tests cost: each suite runs in one
# process (MX_TESTS_PER_SUITE), and the programs are linked at fixed addresses (-no-pie), since
# the loader would otherwise apply some two million relocations of the sanitizers' data at
# every start. The code stays position-independent, as Qt requires. ThreadSanitizer keeps one
# process per test: Qt starts a child process (QProcess: php -l, the servers' scripts) with a
# clone that shares the parent's memory (CLONE_VM|CLONE_VFORK), which ThreadSanitizer does not
# see; until its exec the child runs ThreadSanitizer's hooks on the parent's thread state, and
# the parent then loses track of its own locks. A build after a php -l in the same process is
# reported as a race on a language's event list, which the same tests with php -l run through
# fork() do not show.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_C_FLAGS="$FLAGS" -DMX_TESTS_PER_SUITE=$PER_SUITE \
  -DCMAKE_EXE_LINKER_FLAGS="$LINK" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=$SAN" \
  "${LAUNCHER[@]}" >/dev/null
# Everything the tests use; the benchmarks are not part of the default build.
targets=all
if [ "$MODE" = thread ]; then
  targets="test_sitebuild mx_program_pristine"
fi
# shellcheck disable=SC2086
mx_step "$STEP build" cmake --build "$BUILD_DIR" -j "${MX_JOBS:-$(nproc)}" --target $targets
if [ "$MODE" = address ]; then
  mx_step "benchmarks build (ASan, no run)" cmake --build "$BUILD_DIR" -j "${MX_JOBS:-$(nproc)}" --target benchmarks
  mx_step "each file on its own (clang)" python3 scripts/compile_alone.py "$BUILD_DIR" "${MX_JOBS:-$(nproc)}"
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp}
. scripts/test_services.sh
stop_started_services_on_exit "$BUILD_DIR"
. scripts/testcost.sh
give_slow_tests_the_cores_first "$BUILD_DIR"
cd "$BUILD_DIR"
# The suites that serve the published shop's PHP pages and post orders, payments and logins to
# them on the loopback servers run in scripts/test.sh only: what they exercise is PHP and
# MariaDB, and the C++ they run (the build or the merge of their fixture shop) is what the
# build's own tests run here under both sanitizers.
SHOP_PAGE_SUITES='ServerShop|ServerCharges|ServerConfirmation|ServerCustomers|ServerOrders|ServerPayments'
# Also left to scripts/test.sh under AddressSanitizer: the browser walks through the published
# shop (Chromium and PHP; the build and the upload they run are the build's and publishing's
# own tests here) and the conversion killed at each of its file operations (what a kill leaves
# on disk, which no sanitizer sees; the conversion itself is tested here).
WHOLE_RUN_SUITES='PublishedShop|GatewaysEndToEnd|AccessShopKills'
if [ "$MODE" = thread ]; then
  # The tests of the build's own binary, each in a process of its own.
  suites=$(bin/test_sitebuild --gtest_list_tests | sed -n 's/^\([A-Za-z0-9_/]*\)\.$/\1/p' |
    grep -Ev "^(${SHOP_PAGE_SUITES})\$" | paste -sd'|')
  mx_step "$STEP tests" ctest --output-on-failure -j "${MX_JOBS:-$(nproc)}" -R "^(${suites})\\." "$@"
else
  mx_step "$STEP tests" ctest --output-on-failure -j "${MX_JOBS:-$(nproc)}" -E "^[a-z0-9]+/(${SHOP_PAGE_SUITES}|${WHOLE_RUN_SUITES})\$" "$@"
fi
