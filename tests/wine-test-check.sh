#!/bin/bash
# The test command reports what the tests did: runs the programs of
# tests/test_harness.cpp that go wrong on purpose through tests/wine-test.sh,
# as CTest does (its output through a pipe), and checks each verdict, its
# words and how long it took.
#   wine-test-check.sh TEST_HARNESS_EXE
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
failures=0

# run MODE FILTER [VAR=VALUE...]: sets rc, took (seconds) and log.
run() {
    local mode="$1" filter="$2"; shift 2
    local start=$SECONDS status
    status="$(mktemp)"
    log="$({
        env KLINGWERK_HARNESS="$mode" "$@" "$here/wine-test.sh" "$exe" \
            --gtest_filter="Harness.$filter" 2>/dev/null
        echo $? >"$status"
    } | cat)"
    took=$((SECONDS - start))
    rc="$(cat "$status")"
    rm -f "$status"
}
check() { # what, then a command that must succeed
    local what="$1"; shift
    if "$@"; then echo "ok: $what"; else
        echo "FAILED: $what (exit status $rc after $took s)"; echo "$log" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}
says() { grep -aq -- "$1" <<<"$log"; }

run exit-code PassesThenEndsWithAnExitCode
check "a run whose tests all passed is passed, whatever the exit status after it" \
    test "$rc" -eq 0
check "... and the odd exit status is told" says "NOTE.*exit status 137"

run linger LeavesAProcessHoldingItsOutput
check "a process left holding the output does not keep the verdict waiting" \
    test "$rc" -eq 0 -a "$took" -lt 15

run hang HangsInAStep KLINGWERK_TEST_LIMIT=3
check "a test that does not end is stopped by its own watchdog" test "$rc" -ne 0 -a "$took" -lt 15
check "... which names the test and its step" \
    says 'STOPPED .*Harness.HangsInAStep, step "the search that loops": no end after 3 s'

run hang HangsInAStep KLINGWERK_TEST_LIMIT=0 KLINGWERK_WRAPPER_LIMIT=3
check "without its watchdog, the script stops it" test "$rc" -ne 0 -a "$took" -lt 15
check "... and names the test and its step" \
    says 'STOPPED .*Harness.HangsInAStep, step "the search that loops": no end after 3 s'

run crash CrashesInAStep
check "a crash ends the process at once" test "$rc" -ne 0 -a "$took" -lt 15
check "... named with its test, step and exception" \
    says 'ENDED .*Harness.CrashesInAStep, step "reading through a null pointer".*0xC0000005'

run none '*'
check "run plainly, the helpers are skipped and pass" test "$rc" -eq 0

exit $((failures > 0))
