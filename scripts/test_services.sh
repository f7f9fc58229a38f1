# Sourced by the test commands (test.sh, sanitize.sh):
#
#   stop_started_services_on_exit BUILD_DIR
#
# The loopback servers that the tests of that build start (scripts/services.sh, in
# $MX_SERVICES_DIR or BUILD_DIR/services) are stopped when the command ends, however it ends,
# also those whose folder was deleted meanwhile. Servers that were already running when it
# began stay running: someone started them for their own use (a shop published to them), or
# another run in the same folder is using them.
stop_started_services_on_exit() {
  MX_TEST_SERVICES_DIR=${MX_SERVICES_DIR:-$(cd "$1" && pwd)/services}
  MX_TEST_SERVICES_KEPT=$({ MX_SERVICES_DIR=$MX_TEST_SERVICES_DIR bash "$MX_TEST_SCRIPTS/services.sh" status || true; } \
                          | sed -n 's/^\([a-z]*\): running.*/\1/p' | tr '\n' ' ')
  trap stop_started_services EXIT
}

stop_started_services() {
  local rc=$? s stop=()
  for s in mariadb php ftp; do
    case " $MX_TEST_SERVICES_KEPT " in *" $s "*) ;; *) stop+=("$s") ;; esac
  done
  if [ ${#stop[@]} -gt 0 ]; then
    MX_SERVICES_DIR=$MX_TEST_SERVICES_DIR bash "$MX_TEST_SCRIPTS/services.sh" stop "${stop[@]}" >/dev/null || true
  fi
  exit $rc
}

MX_TEST_SCRIPTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
