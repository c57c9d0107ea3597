#!/usr/bin/env bash
# The phone's processor: builds the engine, the game and the tests for arm64 (build/arm64), runs
# every headless test program under qemu-user, then plays one seeded game natively and under qemu
# and compares the two byte for byte. Not part of ./test: a first run takes some minutes.
#
#   tools/arm64-test.sh [ctest arguments]      e.g. tools/arm64-test.sh -R Board
#
# Installs what it needs first (tools/arm64-deps.sh; as root, otherwise it says what to run).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
tools/arm64-deps.sh
sysroot=${PIP_ARM64_SYSROOT:-/opt/pipstacks-arm64-sysroot}
qemu=$(command -v qemu-aarch64)
started=$SECONDS

echo "== arm64 build (build/arm64)"
# Always the whole tree, as ./test does.
cmake --preset arm64 -U PIP_ENGINE_MODULES -U PIP_TEST_DIRS >/dev/null
cmake --build --preset arm64 -j "$jobs"
built=$SECONDS
# The game's library as the phone loads it: the VM calls JNI_OnLoad as it loads it, SDL's glue
# calls SDL_main.
missing_entries=""
exported=$(aarch64-linux-gnu-nm -D --defined-only build/arm64/android/libmain.so)
for entry in JNI_OnLoad SDL_main; do
  grep -q " T $entry\$" <<<"$exported" || missing_entries+=" $entry"
done

# Left out, with the reason printed: tests that do not run an arm64 program under the emulator
# (they need a display, or run on this machine), and tests that qemu-user itself cannot serve.
declare -A left_out=()
while IFS=$'\t' read -r name runner; do
  [[ -n "$name" ]] && left_out[$name]="its command ($runner ...) does not go through qemu"
done < <(ctest --test-dir build/arm64 -N -V | awk -v emulator="$qemu" '
  / Test command: / { command = $0; sub(/^[0-9]+: Test command: /, "", command); next }
  /^ *Test +#[0-9]+: / {
    name = $0; sub(/^ *Test +#[0-9]+: /, "", name)
    if (index(command, emulator) == 0) { split(command, words, " "); n = split(words[1], parts, "/"); print name "\t" parts[n] }
  }')
left_out[XdgOpen.MissingProgramGivesFalse]="qemu-user runs posix_spawn's vfork as a plain fork, so a program that is missing is not reported back"
if [[ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]]; then
  for name in UserDefaultTest.SurvivesARestartOfTheProcess SavedGameFileTest.KilledAtEveryStepOfTheWriteTheFileIsTheOldGameOrTheNew \
              SavedGameFileTest.KilledAtRandomMomentsTheFileIsAlwaysOneOfTheGames \
              HeadlessRunTest.ADataFolderItCannotSaveInEndsTheRunWithAFailure \
              HeadlessRunTest.AnUnwritableDataFolderEndsTheRunWithAFailure \
              HeadlessRunTest.APipeInPlaceOfTheSettingsFileOrTheScriptDoesNotHang \
              HeadlessRunTest.ADamagedScoreFileIsMovedAsideAndSaid HeadlessRunTest.AScreenshotOfAHeadlessRunIsRefused \
              HeadlessRunTest.FromTheAssetsArchiveAloneTheGamePlaysAsFromTheFolder \
              HeadlessHost.AScriptedRunSeesTheBannerAndAFinishedRewardedVideo \
              ReplayRun.ABotGameOnTheInstantRulesPlaysOnTheBoardToTheSameEnd ReplayRun.ADamagedReplayIsRefusedWithItsLine \
              ReplayRun.AReplayThatTheBoardCannotFollowFailsNamingTheMove \
              ReplayRun.SomethingThatIsNoReplayFileIsRefusedAtOnce \
              SavedBoardTest.KilledAtAnyMomentOfAChainTheFileHoldsTheBoardBeforeOrItsDecidedEnd \
              TextureCacheEnding.AProcessEndingWhileAPictureDecodesEndsCleanly; do
    left_out[$name]="starts a second arm64 process, which needs qemu-user registered with binfmt_misc (not on this machine)"
  done
fi
exclude=""
for name in "${!left_out[@]}"; do
  escaped=$(printf '%s' "$name" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
  exclude+="${exclude:+|}^${escaped}\$"
done

echo "== arm64 tests under $qemu -L $sysroot"
set +e
ctest --preset arm64 -j "$jobs" -E "$exclude" --output-junit "$PWD/build/arm64/arm64-tests.xml" "$@" | tee build/arm64/arm64-tests.log
test_status=${PIPESTATUS[0]}
set -e
tested=$SECONDS

echo "== determinism: one seeded game natively and under qemu"
cmake --preset native-check -U PIP_ENGINE_MODULES -U PIP_TEST_DIRS >/dev/null
cmake --build --preset native-check -j "$jobs" --target pip_replay
set +e
tests/determinism/compare-replays.sh build/arm64/determinism tests/determinism/board-game.script 20261224 \
  build/native-check/resources -- build/native-check/tests/determinism/pip_replay \
  -- "$qemu" -L "$sysroot" build/arm64/tests/determinism/pip_replay
determinism_status=$?
set -e
# What the arm64 build's own tools made under qemu (the packed sheets and their lists, the music
# synthesiser's waves) should agree with the native build's too. The finished sounds are left out:
# sox dithers them at random, so two builds on one machine differ as well.
resource_differences=$(diff -rq -x sounds build/native-check/resources build/arm64/resources 2>&1 || true)
for score in assets/sounds/*.score; do
  wave=assets/sounds/$(basename "$score" .score).wav
  cmp -s "build/native-check/$wave" "build/arm64/$wave" || resource_differences+=$'\n'"$wave differs"
done
resource_differences=$(sed '/^$/d' <<<"$resource_differences")

echo
echo "== arm64 summary"
summary=$(grep -E '^[0-9]+% tests passed' build/arm64/arm64-tests.log || echo "no test summary (see build/arm64/arm64-tests.log)")
echo "tests under qemu-aarch64: $summary; test time $((tested - built)) s (build $((built - started)) s)"
for name in "${!left_out[@]}"; do echo "  not run: $name: ${left_out[$name]}"; done | sort
# Tests that ran and skipped themselves (they say why in build/arm64/arm64-tests.log).
sed -n '/The following tests did not run:/,/^$/p' build/arm64/arm64-tests.log | sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/  skipped itself: \1/p'
if [[ $determinism_status -eq 0 ]]; then
  echo "determinism: the native and the arm64 game agree (report and data files, byte for byte)"
else
  echo "determinism: the native and the arm64 game DISAGREE (see above; runs kept in build/arm64/determinism)"
fi
if [[ -z "$missing_entries" ]]; then
  echo "library: build/arm64/android/libmain.so exports JNI_OnLoad and SDL_main"
else
  echo "library: build/arm64/android/libmain.so lacks$missing_entries"
fi
if [[ -z "$resource_differences" ]]; then
  echo "resources: the native and the arm64 build made the same files (sounds left out) and music waves"
else
  echo "resources: the native and the arm64 build differ:"
  echo "$resource_differences" | sed 's/^/  /'
fi
[[ $test_status -eq 0 && $determinism_status -eq 0 && -z "$missing_entries" ]]
