# Sourced by the test commands (test.sh, sanitize.sh):
#
#   give_slow_tests_the_cores_first BUILD_DIR
#
# ctest starts the tests that took longest first when it knows their times, so that the run
# does not end on one long test running alone on one processor. A build folder that has not
# run its tests yet knows no times: it gets the times of the slowest tests from
# tests/ctest_costs.txt (test name, runs, seconds; in ctest's own cost-file form), or, when
# each suite is one test (the sanitizer builds), tests/ctest_suite_costs.txt (each suite's
# time under AddressSanitizer on 2 processors). Later runs keep the times ctest itself records
# there.
give_slow_tests_the_cores_first() {
  local costs=$1/Testing/Temporary/CTestCostData.txt
  [ -s "$costs" ] && return 0
  mkdir -p "$1/Testing/Temporary"
  if grep -q '^MX_TESTS_PER_SUITE:BOOL=ON' "$1/CMakeCache.txt" 2>/dev/null; then
    cp "$(dirname "${BASH_SOURCE[0]}")/../tests/ctest_suite_costs.txt" "$costs"
  else
    cp "$(dirname "${BASH_SOURCE[0]}")/../tests/ctest_costs.txt" "$costs"
  fi
}
