# The children monkey's long form: 100,000 events over the picker, the home screen and the
# boards of three children under the sanitizers, in parallel shards with seeds of their own
# (CHILDREN_EVENTS and MONKEY_SHARDS change the run; STRESS_RUN_SECONDS, from
# scripts/test-stress, ends each shard on the clock). No child's key may be written while
# another child plays.
exec "$(dirname "$0")/run-monkey-shards" children-monkey TRACEGAME_CHILDREN_EVENTS "${CHILDREN_EVENTS:-100000}" 3000 \
  'ChildrenMonkey.NoChildsKeysAreWrittenWhileAnotherPlays' "children monkey:"
