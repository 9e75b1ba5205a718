# The font fuzz target, long form.
exec tests/stress/fuzz/run-long font ${FUZZ_RUNS:-50000}
