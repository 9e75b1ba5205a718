# The picture fuzz target, long form.
exec tests/stress/fuzz/run-long picture ${FUZZ_RUNS:-100000} ${STRESS_RUN_SECONDS:-0}
