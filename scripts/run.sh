#!/usr/bin/env bash
# Installs what is needed, builds, and starts Mercatix on its demo shop (the program folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
BUILD_DIR=${MX_BUILD_DIR:-build}
exec "$BUILD_DIR/bin/mercatix" "$@"
