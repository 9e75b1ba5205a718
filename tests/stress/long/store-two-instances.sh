#!/usr/bin/env bash
# Three instances at once on one store (two of them rating capital A) against the sanitizer
# build: STORE_PAIRS trials (50).
set -euo pipefail
cd "$(dirname "$0")/../../.."
/usr/bin/python3 tests/stress/store/two_instances.py --player build-sanitize/bin/tracegame-headless \
  --trials "${STORE_PAIRS:-50}" --seconds "${STRESS_RUN_SECONDS:-0}"
