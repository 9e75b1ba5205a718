#!/usr/bin/env bash
# An app's whole life in one JVM against the sanitizer build of the library: a storm of calls
# from the wrong threads for STORM_SECONDS (60, or a third of the run's budget), then 20
# relaunches after the end, with the process's RSS after the 20th within 10 % of the 2nd. The
# Java heap is fixed and touched up front, so that RSS follows the library's memory, not the
# collector's choice of heap size.
set -euo pipefail
cd "$(dirname "$0")/../../.."
storm=${STORM_SECONDS:-60}
if [ -n "${STRESS_RUN_SECONDS:-}" ] && [ "$STRESS_RUN_SECONDS" -gt 0 ]; then
  third=$((STRESS_RUN_SECONDS / 3))
  [ "$third" -ge "$storm" ] || storm=$((third > 5 ? third : 5))
fi
# The Java classes, the assets jar and the test's GL surface come from the plain build; the
# game's library from the sanitizer build, found first.
cmake --preset default >/dev/null
cmake --build --preset default --target jvm_test_classes assets_jar tracegame_jvmgl >/dev/null
classes=build/tests/jvm/classes
# The JVM catches its own SIGSEGVs (null checks): the sanitizer must leave them to it.
LD_PRELOAD=$(gcc -print-file-name=libasan.so) \
ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:use_sigaltstack=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  timeout 900 java -Xms128m -Xmx128m -XX:+AlwaysPreTouch -Xcheck:jni -Djava.library.path=build-sanitize/lib:build/lib \
    -cp "$classes/driver:$classes/recording:$classes/gamelib:$classes/hostkit" \
    com.tracegame.test.LifecycleTest parent build/assets.jar . "$storm" 20 > build-sanitize/jvm-lifecycle.log 2>&1 \
  || { grep -v '^\[child\] \(engine\|game\):' build-sanitize/jvm-lifecycle.log | tail -40; exit 1; }
if grep -q "WARNING in native method\|FATAL ERROR in native method\|ERROR: AddressSanitizer\|runtime error:" build-sanitize/jvm-lifecycle.log; then
  grep "WARNING in native method\|FATAL ERROR in native method\|AddressSanitizer\|runtime error:" build-sanitize/jvm-lifecycle.log | head
  exit 1
fi
grep "RSS after\|lifecycle parent passed" build-sanitize/jvm-lifecycle.log
