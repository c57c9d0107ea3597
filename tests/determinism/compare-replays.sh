#!/usr/bin/env bash
# Plays one seeded script with two replay programs and compares what they wrote, byte for byte:
# the reports (every move, the final board, tray, coins, experience, scores, the host calls) and
# every file each game left in its data folder.
#
#   compare-replays.sh WORK_DIR SCRIPT SEED RESOURCES -- COMMAND_A... -- COMMAND_B...
#
# A command is a replay program with what runs it (e.g. qemu-aarch64 -L SYSROOT pip_replay).
# Prints what was compared; exits 1 when anything differs, 2 when a run fails.
set -euo pipefail
if [[ $# -lt 7 || "$5" != "--" ]]; then
  echo "usage: $0 WORK_DIR SCRIPT SEED RESOURCES -- COMMAND_A... -- COMMAND_B..." >&2
  exit 2
fi
work=$1 script=$2 seed=$3 resources=$4
shift 5
command_a=()
while [[ $# -gt 0 && "$1" != "--" ]]; do command_a+=("$1"); shift; done
[[ $# -gt 0 ]] && shift
command_b=("$@")
if [[ ${#command_a[@]} -eq 0 || ${#command_b[@]} -eq 0 ]]; then
  echo "$0: two commands are needed, separated by --" >&2
  exit 2
fi

rm -rf "$work"
mkdir -p "$work/a/data" "$work/b/data"
for side in a b; do
  if [[ $side == a ]]; then run=("${command_a[@]}"); else run=("${command_b[@]}"); fi
  if ! "${run[@]}" --script "$script" --seed "$seed" --data-dir "$work/$side/data" --resources "$resources" \
       --report "$work/$side/report.txt" 2>"$work/$side/stderr.txt"; then
    echo "run $side failed: ${run[*]}" >&2
    cat "$work/$side/report.txt" "$work/$side/stderr.txt" >&2 || true
    exit 2
  fi
done

status=0
lines=$(wc -l <"$work/a/report.txt")
if cmp -s "$work/a/report.txt" "$work/b/report.txt"; then
  echo "report: the same ($lines lines; $(grep -c '^move ' "$work/a/report.txt" || true) moves)"
else
  echo "report: DIFFERENT"
  diff -u "$work/a/report.txt" "$work/b/report.txt" | head -60 || true
  status=1
fi
# Every file either game left behind, by its path in the data folder.
files=$( (cd "$work/a/data" && find . -type f); (cd "$work/b/data" && find . -type f) )
files=$(sed 's|^\./||' <<<"$files" | sort -u)
if [[ -z "$files" ]]; then
  echo "data folder: no files written"
  status=1
fi
while IFS= read -r file; do
  [[ -z "$file" ]] && continue
  a="$work/a/data/$file" b="$work/b/data/$file"
  if [[ ! -f "$a" || ! -f "$b" ]]; then
    echo "data file $file: only in run $([[ -f "$a" ]] && echo a || echo b)"
    status=1
  elif cmp -s "$a" "$b"; then
    echo "data file $file: the same ($(wc -c <"$a") bytes)"
  else
    echo "data file $file: DIFFERENT"
    diff -u "$a" "$b" | head -30 || true
    status=1
  fi
done <<<"$files"
[[ $status -eq 0 ]] && echo "the two runs agree" || echo "the two runs DISAGREE (both kept in $work)"
exit $status
