#!/usr/bin/env bash
# Installs what is needed, builds the program (not the tests and benchmarks), and starts
# Mercatix on its demo shop (the program folder build/bin/program, which is the user's: the
# tests copy a pristine folder of their own).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh mercatix mx_program_folder
BUILD_DIR=${MX_BUILD_DIR:-build}
exec "$BUILD_DIR/bin/mercatix" "$@"
