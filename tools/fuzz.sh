#!/usr/bin/env bash
# Fuzzes the parsers of outside input: builds the fuzz targets of fuzz/ with clang (the fuzz
# preset, clang installed first when missing) and runs each over a working copy of its corpus,
# then prints, per target, the inputs executed and the findings.
#
#   tools/fuzz.sh [--seconds S | --runs N] [--parallel P] [TARGET...]
#
#   --seconds S   run each target for S seconds (default 60)
#   --runs N      run each target for N inputs instead, e.g. --runs 1000000
#   --parallel P  run P targets at once (default 1; each takes one core)
#   TARGET        folder names in fuzz/ (default: every target)
#
# A finding is an input that crashed, leaked, hung or ran out of memory: it is saved in
# fuzz/TARGET/crashes/, where ./test replays it from then on, and the run ends with status 1.
# The corpus a run grows stays in build/fuzz/corpus/TARGET for the next run; the seeds in
# fuzz/TARGET/corpus/ are not touched. A target's extra libFuzzer flags (a dictionary, say) are in
# fuzz/TARGET/options.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=60)
limitText="60 s each"
parallel=1
targets=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --seconds) limit=(-max_total_time="$2"); limitText="$2 s each"; shift 2 ;;
    --runs) limit=(-runs="$2"); limitText="$2 inputs each"; shift 2 ;;
    --parallel) parallel="$2"; shift 2 ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $1 (try --help)" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

tools/ensure-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${PIP_FUZZ_BUILD_JOBS:-8}" >/dev/null

if [[ ${#targets[@]} -eq 0 ]]; then
  for folder in fuzz/*/; do
    name=$(basename "$folder")
    [[ -f "fuzz/$name/$name.cpp" ]] && targets+=("$name")
  done
fi

logs=build/fuzz/logs
mkdir -p "$logs"

findingsIn() { find "$1" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l; }

runTarget() {
  local name=$1 program=build/fuzz/fuzz/fuzz_$1
  local work=build/fuzz/corpus/$name crashes=fuzz/$name/crashes log=$logs/$name.log
  local -a extra=()
  mkdir -p "$work" "$crashes"
  [[ -f "fuzz/$name/options" ]] && read -r -a extra < "fuzz/$name/options"
  local before status=0 start end
  before=$(findingsIn "$crashes")
  start=$(date +%s)
  # Closing the target's own output keeps the fuzzer fast; findings are still reported in the log.
  "$program" "${limit[@]}" -close_fd_mask=3 -print_final_stats=1 -timeout=25 -rss_limit_mb=4096 \
    -artifact_prefix="$crashes/" "${extra[@]}" "$work" "fuzz/$name/corpus" >"$log" 2>&1 || status=$?
  end=$(date +%s)
  local executions findings
  executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  findings=$(( $(findingsIn "$crashes") - before ))
  # A run that stopped without saving an input (it could not start, say) counts as a finding too.
  [[ $status -ne 0 && $findings -eq 0 ]] && findings=1
  echo "$name ${executions:-0} $(( end - start )) $findings" > "$logs/$name.result"
}

echo "fuzzing ${#targets[@]} targets, $limitText, $parallel at a time"
for name in "${targets[@]}"; do
  if [[ ! -x build/fuzz/fuzz/fuzz_$name ]]; then echo "no fuzz target $name" >&2; exit 2; fi
  rm -f "$logs/$name.result"
  while (( $(jobs -rp | wc -l) >= parallel )); do wait -n || true; done
  runTarget "$name" &
done
wait

total=0
printf '%-18s %14s %9s %9s\n' target executions seconds findings
for name in "${targets[@]}"; do
  read -r _ executions seconds findings < "$logs/$name.result"
  printf '%-18s %14s %9s %9s\n' "$name" "$executions" "$seconds" "$findings"
  total=$(( total + findings ))
done
echo "logs in $logs/; findings in fuzz/<target>/crashes/"
[[ $total -eq 0 ]]
