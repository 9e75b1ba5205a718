# The monkey test's long form: a million events over every screen under the sanitizers, in
# parallel shards with seeds of their own (MONKEY_EVENTS and MONKEY_SHARDS change the run;
# STRESS_RUN_SECONDS, from scripts/test-stress, ends each shard on the clock).
set -euo pipefail
events=${MONKEY_EVENTS:-1000000}
shards=${MONKEY_SHARDS:-$(nproc)}
per=$(( (events + shards - 1) / shards ))
logs=build-sanitize/monkey
mkdir -p "$logs"
pids=()
for s in $(seq 1 "$shards"); do
  TRACEGAME_MONKEY_EVENTS=$per TRACEGAME_MONKEY_SEED=$((1000 + s)) TRACEGAME_MONKEY_SECONDS=${STRESS_RUN_SECONDS:-0} \
    build-sanitize/bin/tests_stress --gtest_filter='Monkey.*' >"$logs/shard-$s.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "monkey shard $((i + 1)) failed:"
    tail -40 "$logs/shard-$((i + 1)).log"
  fi
done
grep -h "^monkey:" "$logs"/shard-*.log
exit "$status"
