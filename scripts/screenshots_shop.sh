#!/usr/bin/env bash
# Screenshots of a published shop for a person to look at: runs the browser checks and leaves
# one PNG per page in OUTDIR (default build/screenshots_shop).
#   scripts/screenshots_shop.sh DOCROOT SITE_PATH [OUTDIR]
# A published demo shop to look at: MX_E2E_KEEP=1 build/bin/test_e2e keeps the one it publishes
# and prints its DOCROOT/SITE_PATH.
ROOT=$(cd "$(dirname "$0")/.." && pwd)
exec "$ROOT/scripts/e2e_browser.sh" "${1:?DOCROOT missing}" "${2-}" "${3:-$ROOT/build/screenshots_shop}"
