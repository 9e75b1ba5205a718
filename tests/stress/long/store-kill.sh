#!/usr/bin/env bash
# Kill -9 loop over the store against the sanitizer build: STORE_KILLS kills (300).
set -euo pipefail
cd "$(dirname "$0")/../../.."
/usr/bin/python3 tests/stress/store/kill_loop.py --player build-sanitize/bin/tracegame-headless \
  --kills "${STORE_KILLS:-300}" --seconds "${STRESS_RUN_SECONDS:-0}"
