# The font fuzz target, long form.
# FONT_FUZZ_RUNS shortens it alone: each input rasterises glyphs, so it is the slowest target.
exec tests/stress/fuzz/run-long font ${FONT_FUZZ_RUNS:-${FUZZ_RUNS:-50000}} ${STRESS_RUN_SECONDS:-0}
