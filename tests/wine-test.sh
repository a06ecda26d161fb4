#!/bin/bash
# Runs one test program under Wine for CTest (its emulator for the test
# programs). A test that ends its process (an exit, a crash Wine does not
# hand to the test) leaves no word of GoogleTest's in the log: then this says
# which test was running and how the process ended.
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
wine "$@" | tee "$out"
rc=${PIPESTATUS[0]}
if [ "$rc" -ne 0 ] && ! grep -aq '^\[==========\] .* ran\.' "$out"; then
    test="$(grep -a '^\[ RUN      \] ' "$out" | tail -n1 | sed 's/^\[ RUN      \] //; s/\r$//')"
    echo "[  ENDED   ] ${test:-(no test started)}: the process ended inside the test with exit code $rc"
fi
exit "$rc"
