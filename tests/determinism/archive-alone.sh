#!/usr/bin/env bash
# The seeded game played from the assets archive alone plays as it does from the resources folder.
# The first run reads a copy of the resources folder; that copy is then moved away, and the second
# run reads a copy of the archive in a folder that holds nothing else. The two reports (every move,
# the board, the counters, the host calls) and the files each left in its data folder must agree.
#
#   archive-alone.sh WORK_DIR SCRIPT SEED RESOURCES_DIR ARCHIVE -- COMMAND...
set -euo pipefail
if [[ $# -lt 7 || "$6" != "--" ]]; then
  echo "usage: $0 WORK_DIR SCRIPT SEED RESOURCES_DIR ARCHIVE -- COMMAND..." >&2
  exit 2
fi
work=$1 script=$2 seed=$3 resources=$4 archive=$5
shift 6
rm -rf "$work"
mkdir -p "$work/folder/data" "$work/archive/data" "$work/package"
cp -r "$resources" "$work/resources"
run() {  # SIDE RESOURCES
  local side=$1 from=$2
  if ! (cd "$work/$side" && "${command[@]}" --script "$script" --seed "$seed" --data-dir "$work/$side/data" \
          --resources "$from" --report "$work/$side/report.txt" 2>"$work/$side/stderr.txt"); then
    echo "the run from the $side failed" >&2
    cat "$work/$side/stderr.txt" >&2
    exit 2
  fi
}
command=("$@")
run folder "$work/resources"
mv "$work/resources" "$work/resources-moved-away"
cp "$archive" "$work/package/assets.zip"
run archive "$work/package/assets.zip"
rm -rf "$work/resources-moved-away"

status=0
if cmp -s "$work/folder/report.txt" "$work/archive/report.txt"; then
  echo "report: the same ($(grep -c '^move ' "$work/folder/report.txt" || true) moves)"
else
  echo "report: DIFFERENT"
  diff -u "$work/folder/report.txt" "$work/archive/report.txt" | head -60 || true
  status=1
fi
if diff -r "$work/folder/data" "$work/archive/data"; then
  echo "data folder: the same ($(find "$work/folder/data" -type f | wc -l) files)"
else
  status=1
fi
# Nothing the game looked for was missing: a resource it could not read is said on the terminal.
for side in folder archive; do
  if [[ -s "$work/$side/stderr.txt" ]]; then
    echo "the run from the $side said:"
    cat "$work/$side/stderr.txt"
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "the game from the archive alone plays as from the folder"
exit $status
