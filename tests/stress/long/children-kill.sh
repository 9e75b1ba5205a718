#!/usr/bin/env bash
# Kill -9 loop over a second child's first launch on a store from before children, against
# the sanitizer build: CHILDREN_KILLS kills (200).
set -euo pipefail
cd "$(dirname "$0")/../../.."
/usr/bin/python3 tests/stress/store/children_kill_loop.py --player build-sanitize/bin/tracegame-headless \
  --kills "${CHILDREN_KILLS:-200}" --seconds "${STRESS_RUN_SECONDS:-0}"
