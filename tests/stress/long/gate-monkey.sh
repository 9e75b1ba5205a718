# The gate monkey's long form: a million random taps and strokes on the parents' gate under
# the sanitizers, in parallel shards with seeds of their own (GATE_EVENTS and MONKEY_SHARDS
# change the run; STRESS_RUN_SECONDS, from scripts/test-stress, ends each shard on the clock).
# No shard may open the parents' corner.
exec "$(dirname "$0")/run-monkey-shards" gate-monkey TRACEGAME_GATE_EVENTS "${GATE_EVENTS:-1000000}" 2000 \
  'Monkey.NeverGetsPastTheParentsGate' "monkey on the gate:"
