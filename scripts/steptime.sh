# Sourced by the test commands (test.sh, sanitize.sh): each step's time for the summary that
# .ci/run prints at its end.
#
#   mx_step NAME COMMAND...   runs the command; when $MX_STEP_TIMES names a file, appends
#                             "NAME<TAB>seconds<TAB>exit status" to it, however the command ends
mx_step() {
  local name=$1 start rc=0
  shift
  start=$(date +%s)
  "$@" || rc=$?
  if [ -n "${MX_STEP_TIMES:-}" ]; then
    printf '%s\t%s\t%s\n' "$name" "$(( $(date +%s) - start ))" "$rc" >>"$MX_STEP_TIMES"
  fi
  return $rc
}
