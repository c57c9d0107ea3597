#!/bin/sh
# Draws every scene and dialog of the catalogue (tests/pictures) in the three themes on the five
# screen-height types, under Xvfb when there is no display, and lays each theme's pictures out on
# one contact sheet for a person to look at.
#
#   tools/screens.sh [OUT_DIR] [SCENE...]     # default build/screens, every scene
#
# Pictures: OUT_DIR/<theme>/type<N>-<scene>-<moment>.png; sheets: OUT_DIR/sheet-<theme>.png.
# PRESET (release) picks the build, JOBS (4) the runs at a time, THEMES and TYPES narrow the set.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${PRESET:-release}
out=${1:-$root/build/screens}
[ $# -gt 0 ] && shift
build=$root/build/$preset
cmake --build "$build" --target game_screens pip_assets >/dev/null
tool=$build/tests/pictures/game_screens
scenes=${*:-$("$tool" --list)}
themes=${THEMES:-wood dark white}
types=${TYPES:-1 2 3 4 5}

# The frame of each screen-height type, as the catalogue's frameOfType has them.
frame_of() {
  case $1 in 1) echo 600x800 ;; 2) echo 640x960 ;; 3) echo 600x960 ;; 4) echo 540x960 ;; *) echo 540x1170 ;; esac
}

jobs=$out/jobs.txt
mkdir -p "$out"
: > "$jobs"
for theme in $themes; do
  mkdir -p "$out/$theme"
  for type in $types; do
    for scene in $scenes; do
      echo "$theme $(frame_of "$type") $scene $out/$theme/type$type" >> "$jobs"
    done
  done
done
# Each run gets a virtual display of its own when there is no display: GL programs sharing one
# Xvfb in parallel were seen to stall.
run=""
[ -n "${DISPLAY:-}" ] || run="xvfb-run -a -n \$((100 + \$\$ % 800)) -s '-screen 0 1280x1280x24'"
export PIP_RESOURCES_DIR="$build/resources" ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy
# shellcheck disable=SC2016
xargs -P "${JOBS:-4}" -L 1 sh -c "timeout 300 $run"' "$0" --theme "$1" --size "$2" --scene "$3" --out "$4" >/dev/null 2>&1 || echo "failed: $*"' "$tool" < "$jobs"

# The sheets are made from small copies: hundreds of whole pictures exceed ImageMagick's cache.
for theme in $themes; do
  set --
  seen=" "
  mkdir -p "$out/thumbs/$theme"
  for scene in $scenes; do
    for type in $types; do
      for picture in "$out/$theme/type$type-$scene"-*.png; do
        [ -f "$picture" ] || continue
        # A scene's name can begin another's ("home" and "home-store"): each picture goes on once.
        case "$seen" in *" $picture "*) continue ;; esac
        seen="$seen$picture "
        thumb=$out/thumbs/$theme/$(basename "$picture")
        convert "$picture" -thumbnail '180x300>' "$thumb"
        set -- "$@" "$thumb"
      done
    done
  done
  [ $# -gt 0 ] || continue
  montage "$@" -label '%t' -tile 10x -geometry '180x300>+4+4' -pointsize 10 -background '#808080' \
    -title "$theme theme: every scene on the five screen shapes" "$out/sheet-$theme.png"
  echo "contact sheet: $out/sheet-$theme.png ($# pictures)"
done
