#!/bin/bash
# One-time settings inside the Wine prefix that the tests rely on; each step is
# idempotent. Runs with WINEPREFIX and DISPLAY set.
set -euo pipefail
