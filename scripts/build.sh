#!/usr/bin/env bash
# Configures and builds into build/ (or $MX_BUILD_DIR): everything, or only the targets given
# (scripts/build.sh mercatix mx_program_folder builds the program and its folder).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${MX_BUILD_DIR:-build}
LAUNCHER=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# MX_DEBUG_INFO sets the debug information of the RelWithDebInfo build (CMake's default is -g;
# CI asks for line tables only, -g1, which is enough for a stack trace and quicker to build).
DEBUG_INFO=()
if [ -n "${MX_DEBUG_INFO:-}" ]; then
  DEBUG_INFO=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $MX_DEBUG_INFO -DNDEBUG"
              -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $MX_DEBUG_INFO -DNDEBUG")
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${MX_BUILD_TYPE:-RelWithDebInfo} "${DEBUG_INFO[@]}" \
  "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "${MX_JOBS:-$(nproc)}" ${1:+--target "$@"}
