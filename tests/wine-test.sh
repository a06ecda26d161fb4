#!/bin/bash
# Runs one test program under Wine for CTest (its emulator for the test
# programs) and reports what the tests did, whatever Wine does around them:
# - The program's output goes to files, not to CTest's pipe: a process that
#   Wine starts for the program (its services, when the program was the first
#   of its wineserver) or that the program leaves behind would keep the pipe
#   open, and CTest would wait for it after the test ended (a "Timeout" after
#   "[       OK ]"). The output is handed on when the program has ended.
# - The verdict is GoogleTest's own when its report is whole: a run that says
#   all its tests passed is not failed by the exit status Wine gives the
#   process afterwards (under load the wineserver may kill a process that takes
#   its time to go, status 137).
# - A program that ends without GoogleTest's report (an exit, a crash Wine does
#   not hand to the test, which may end it with status 0) fails, named with its
#   last test and step.
# - A program that does not end is stopped before CTest's time limit, which
#   would stop it without a word, and named with its last test and step. The
#   program's own watchdog (tests/TestMain.cpp) stops it first, at
#   KLINGWERK_TEST_LIMIT seconds (default 100); this script at that plus 10
#   (KLINGWERK_WRAPPER_LIMIT); CTest's limit is 120.
export KLINGWERK_TEST_LIMIT="${KLINGWERK_TEST_LIMIT:-100}"
limit="${KLINGWERK_WRAPPER_LIMIT:-$((KLINGWERK_TEST_LIMIT + 10))}"
out="$(mktemp)" err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT

start=$SECONDS
timeout -k 5 "$limit" wine "$@" >"$out" 2>"$err" </dev/null
rc=$?
stopped=$((SECONDS - start >= limit))
cat "$err" >&2
cat "$out"

last() { # the text of the last line that starts with the marker
    grep -a "^$1" "$out" | tail -n1 | sed "s/^$1//; s/\r\$//"
}
where() {
    local test step
    test="$(last '\[ RUN      \] ')" step="$(last '\[   STEP   \] ')"
    echo "${test:-(no test started)}${step:+, step \"$step\"}"
}

report=0
if grep -aq '^\[==========\] .* ran\.' "$out"; then report=1; fi
# A listing of the tests has no report; a test run must have one: a crash that
# overwrites the stack ends the process under Wine with status 0 and no word.
if [ "$rc" -eq 0 ] && { [ "$report" = 1 ] || [[ " $* " == *" --gtest_list_tests "* ]]; }; then
    exit 0
fi
if [ "$stopped" = 1 ] && [ "$report" = 0 ] &&
    ! grep -aq '^\[ STOPPED  \]' "$out"; then
    echo "[ STOPPED  ] $(where): no end after $limit s"
    exit 1
fi
if [ "$report" = 1 ]; then
    if grep -aq '^\[  PASSED  \]' "$out" && ! grep -aq '^\[  FAILED  \]' "$out"; then
        echo "[   NOTE   ] every test passed; the process then ended with exit status $rc"
        exit 0
    fi
    exit "$rc"
fi
if ! grep -aq '^\[  ENDED   \]\|^\[ STOPPED  \]' "$out"; then
    echo "[  ENDED   ] $(where): the process ended inside the test with exit code $rc"
fi
exit $((rc == 0 ? 1 : rc))
