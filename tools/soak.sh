#!/usr/bin/env bash
# The long soak (not part of ./test, which runs a few games of it): 1 000 seeded bot games on the
# instant rules, the saved game written, read back and compared after every move, and 50 games of
# the animated board on the headless stage with drops, throws and grenades, checked against the
# instant rules and the saved game after every move; all under the address and undefined-behaviour
# sanitizers of the dev preset. Prints games, moves and failures (expected: 0).
#
#   tools/soak.sh [BOT_GAMES [SCENE_GAMES [SEED]]]      defaults: 1000 50 1
set -euo pipefail
cd "$(dirname "$0")/.."
bot_games=${1:-1000}
scene_games=${2:-50}
seed=${3:-1}
tools/ensure-deps.sh >&2
cmake --preset dev -U PIP_ENGINE_MODULES -U PIP_TEST_DIRS >/dev/null
cmake --build --preset dev -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target test_soak >&2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
SDL_AUDIODRIVER=dummy PIP_SOAK_BOT_GAMES=$bot_games PIP_SOAK_SCENE_GAMES=$scene_games PIP_SOAK_SEED=$seed \
  build/dev/tests/soak/test_soak >"$log" 2>&1 || status=$?
grep -E '^soak' "$log" || true
if [[ $status -ne 0 ]]; then
  echo "soak: FAILED (exit $status); the test program's output:" >&2
  grep -vE '^soak' "$log" | tail -40 >&2
  exit 1
fi
echo "soak: passed"
