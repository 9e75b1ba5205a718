#!/usr/bin/env bash
# The store-file fuzzer under libFuzzer (Debian's clang), with ASan and UBSan, coverage-guided
# from the committed corpus. STORE_FUZZ_RUNS sets the number of inputs.
set -euo pipefail
cd "$(dirname "$0")/../../.."
out=build-fuzz
mkdir -p "$out"
# The store as the native build has it: the browser's back ends stay out.
store_sources=$(ls platform/store/*.cpp | grep -v '\.web\.cpp$')
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
  tests/stress/store/store_file_fuzzer.cpp $store_sources platform/base/log.cpp platform/base/trace.cpp \
  $(pkg-config --cflags --libs sqlite3) -o "$out/store_file_fuzzer"

# libFuzzer adds what it finds to its first folder: a copy, so the committed corpus stays small.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/stress/store/corpus/* "$work/"
runs=${STORE_FUZZ_RUNS:-100000}
status=0
"$out/store_file_fuzzer" -runs="$runs" -max_total_time="${STRESS_RUN_SECONDS:-0}" -max_len=65536 -artifact_prefix="$out/store-" "$work" \
  >"$out/store-fuzz.log" 2>&1 || status=$?
grep -E "^Done|ERROR|store fuzz|SUMMARY|log:" "$out/store-fuzz.log" || true
if [ "$status" -ne 0 ]; then
  echo "store fuzz: failed (status $status); see $out/store-fuzz.log, the input is in $out/store-*"
  exit 1
fi
executed=$(sed -n "s/^Done \([0-9]*\) runs.*/\1/p" "$out/store-fuzz.log" | tail -n 1)
echo "store fuzz (libFuzzer): inputs: ${executed:-$runs} (at most $runs), crashes: 0"
