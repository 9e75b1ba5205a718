# The gate monkey's long form: a million random taps and strokes on the parents' gate under
# the sanitizers, in parallel shards with seeds of their own (GATE_EVENTS and MONKEY_SHARDS
# change the run; STRESS_RUN_SECONDS, from scripts/test-stress, ends each shard on the clock).
# No shard may open the parents' corner.
set -euo pipefail
events=${GATE_EVENTS:-1000000}
shards=${MONKEY_SHARDS:-$(nproc)}
per=$(( (events + shards - 1) / shards ))
logs=build-sanitize/gate-monkey
mkdir -p "$logs"
pids=()
for s in $(seq 1 "$shards"); do
  TRACEGAME_GATE_EVENTS=$per TRACEGAME_MONKEY_SEED=$((2000 + s)) TRACEGAME_MONKEY_SECONDS=${STRESS_RUN_SECONDS:-0} \
    build-sanitize/bin/tests_stress --gtest_filter='Monkey.NeverGetsPastTheParentsGate' >"$logs/shard-$s.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "gate monkey shard $((i + 1)) failed:"
    tail -40 "$logs/shard-$((i + 1)).log"
  fi
done
grep -h "^monkey on the gate:" "$logs"/shard-*.log
exit "$status"
