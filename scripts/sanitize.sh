#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into a
# separate folder (build-asan, or $MX_SANITIZE_DIR) and runs the whole test suite there.
# Benchmarks are not built. Any sanitizer report fails the run. The loopback servers the tests
# start are stopped at the end (scripts/test_services.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${MX_SANITIZE_DIR:-build-asan}
LAUNCHER=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_C_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  "${LAUNCHER[@]}" >/dev/null
# Everything but the benchmarks.
targets=$(cmake --build "$BUILD_DIR" --target help | sed -n 's/^\([A-Za-z0-9_.-]*\): .*/\1/p' \
          | grep -v -e '^bench_' -e '^all$' -e '^clean$' -e '^help$' -e '^edit_cache$' -e '^rebuild_cache$' \
                    -e '^install' -e '^list_install_components$' -e '^test$' -e '\.o$' -e '\.i$' -e '\.s$' || true)
# shellcheck disable=SC2086
cmake --build "$BUILD_DIR" -j "$(nproc)" --target $targets
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
. scripts/test_services.sh
stop_started_services_on_exit "$BUILD_DIR"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
