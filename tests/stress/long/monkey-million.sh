# The monkey test's long form: a million events over every screen under the sanitizers, in
# parallel shards with seeds of their own (MONKEY_EVENTS and MONKEY_SHARDS change the run;
# STRESS_RUN_SECONDS, from scripts/test-stress, ends each shard on the clock).
exec "$(dirname "$0")/run-monkey-shards" monkey TRACEGAME_MONKEY_EVENTS "${MONKEY_EVENTS:-1000000}" 1000 \
  'Monkey.EveryScreenSurvivesAClumsyAndHostilePlayer' "monkey:"
