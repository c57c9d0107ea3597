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

# Left out, with the reason printed: tests that do not run an arm64 program under the emulator
# (they need a display, or run on this machine), and tests that qemu-user itself cannot serve.
declare -A left_out=()
cmake -DBUILD_DIR=build/arm64 -DEMULATOR="$qemu" -DOUTPUT=build/arm64/not-emulated.txt -P tools/arm64-tests.cmake
while IFS=$'\t' read -r name runner; do
  [[ -n "$name" ]] && left_out[$name]="runs through $runner, not under qemu (needs a display or runs on this machine)"
done <build/arm64/not-emulated.txt
left_out[XdgOpen.MissingProgramGivesFalse]="qemu-user runs posix_spawn's vfork as a plain fork, so a program that is missing is not reported back"
if [[ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]]; then
  left_out[UserDefaultTest.SurvivesARestartOfTheProcess]="starts a second arm64 process, which needs qemu-user registered with binfmt_misc (not on this machine)"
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
# The resources the two trees built (art, sheets, sounds) should agree too; a difference is printed,
# not counted, since the phone receives the resources built on the desktop.
resource_differences=$(diff -rq build/native-check/resources build/arm64/resources 2>&1 || true)

echo
echo "== arm64 summary"
summary=$(grep -E '^[0-9]+% tests passed' build/arm64/arm64-tests.log || echo "no test summary (see build/arm64/arm64-tests.log)")
echo "tests under qemu-aarch64: $summary; test time $((tested - built)) s (build $((built - started)) s)"
for name in "${!left_out[@]}"; do echo "  not run: $name: ${left_out[$name]}"; done | sort
if [[ $determinism_status -eq 0 ]]; then
  echo "determinism: the native and the arm64 game agree (report and data files, byte for byte)"
else
  echo "determinism: the native and the arm64 game DISAGREE (see above; runs kept in build/arm64/determinism)"
fi
if [[ -z "$resource_differences" ]]; then
  echo "resources: the native and the arm64 build made the same $(find build/arm64/resources -type f | wc -l) files"
else
  echo "resources: the native and the arm64 build differ:"
  echo "$resource_differences" | sed 's/^/  /'
fi
[[ $test_status -eq 0 && $determinism_status -eq 0 ]]
