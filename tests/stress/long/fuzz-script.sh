# The script fuzz target, long form.
exec tests/stress/fuzz/run-long script ${FUZZ_RUNS:-1000000} ${STRESS_RUN_SECONDS:-0}
