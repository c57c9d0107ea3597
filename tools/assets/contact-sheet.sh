#!/bin/sh
# Draws every frame of the sprite sheets, cut from the packed sheets, on a grid
# with its name over the three theme backgrounds, tinted as the game tints it,
# followed by composed die faces and boards. For a person to look at.
#
#   WORK_DIR=<scratch> TINTS=<tints file> WOOD=<wood.webp> GRID=<grid.webp> \
#     sh contact-sheet.sh <out.png> <sheet name> <sheet.png> <rects.txt> [...]
set -eu
out=$1
shift
work=$WORK_DIR
rm -rf "$work"
mkdir -p "$work/frames"

# Cut every frame out of its sheet.
: > "$work/frames.txt"
while [ $# -ge 3 ]; do
  sheet_png=$2
  while read -r name x y w h; do
    convert "$sheet_png" -crop "${w}x${h}+${x}+${y}" +repage "$work/frames/$name"
    echo "$name" >> "$work/frames.txt"
  done < "$3"
  shift 3
done

tint_of() { # <frame> <theme column 2..4>: the tint of a frame in a theme, or "-"
  awk -v f="$1" -v c="$2" '
    /^#/ || NF < 4 { next }
    { pattern = $1; gsub(/\./, "\\.", pattern); gsub(/\*/, ".*", pattern) }
    f ~ ("^" pattern "$") { print $c; found = 1; exit }
    END { if (!found) print "-" }' "$TINTS"
}

tinted() { # <in> <r,g,b or -> <out>: multiplies the colour channels, keeps alpha
  if [ "$2" = "-" ]; then cp "$1" "$3"; return; fi
  r=${2%%,*}; rest=${2#*,}; g=${rest%%,*}; b=${rest#*,}
  convert "$1" -channel R -evaluate multiply "$(awk -v v="$r" 'BEGIN { print v / 255 }')" \
    -channel G -evaluate multiply "$(awk -v v="$g" 'BEGIN { print v / 255 }')" \
    -channel B -evaluate multiply "$(awk -v v="$b" 'BEGIN { print v / 255 }')" +channel "$3"
}

# die <theme dir> <body> <body tint> <dot> <dot tint> <value> <out>: a composed die face
# with the dots at the game's layout (fractions of the die, from its bottom-left corner).
die() {
  tinted "$work/frames/$2" "$3" "$1/body.png"
  tinted "$work/frames/$4" "$5" "$1/dot.png"
  size=$(identify -format "%w %h" "$1/body.png")
  dot=$(identify -format "%w %h" "$1/dot.png")
  case $6 in
    1) spots="0.5,0.5" ;;
    2) spots="0.375,0.375 0.625,0.625" ;;
    3) spots="0.25,0.25 0.5,0.5 0.75,0.75" ;;
    4) spots="0.3,0.3 0.3,0.7 0.7,0.3 0.7,0.7" ;;
    5) spots="0.25,0.25 0.25,0.75 0.5,0.5 0.75,0.25 0.75,0.75" ;;
    6) spots="0.25,0.25 0.25,0.5 0.25,0.75 0.75,0.25 0.75,0.5 0.75,0.75" ;;
    7) spots="0.21,0.21 0.5,0.21 0.79,0.21 0.355,0.5 0.645,0.5 0.355,0.79 0.645,0.79" ;;
  esac
  cp "$1/body.png" "$7"
  for spot in $spots; do
    at=$(awk -v s="$spot" -v size="$size" -v dot="$dot" 'BEGIN {
      split(s, f, ","); split(size, b, " "); split(dot, d, " ")
      printf "+%d+%d", f[1] * b[1] - d[1] / 2, (1 - f[2]) * b[2] - d[2] / 2 }')
    convert "$7" "$1/dot.png" -geometry "$at" -composite "$7"
  done
}

panel() { # <theme> <column> <background options...>
  theme=$1; column=$2
  shift 2
  dir=$work/$theme
  mkdir -p "$dir/tiles"
  while read -r name; do
    tinted "$work/frames/$name" "$(tint_of "$name" "$column")" "$dir/tiles/$name"
  done < "$work/frames.txt"
  # shellcheck disable=SC2046
  montage -label '%f' $(sed "s|^|$dir/tiles/|" "$work/frames.txt") "$@" -tile 12x \
    -geometry '150x150>+6+6' -pointsize 13 -title "$theme theme: every frame" "$dir/frames.png"

  # Die faces: coloured 1 to 6, the seven, and plain 1 to 6, as the game composes them.
  case $theme in
    dark)  body=dice.png; seven=dice7_dark.png; dotimg=dots.png
           colours="130,61,153 242,119,42 237,76,94 30,168,221 0,191,175 242,196,45"
           plain=234,240,220; coloured_dots=0,0,0; plain_dots=44,58,54; seven_dots=237,242,224 ;;
    white) body=dice.png; seven=dice7.png; dotimg=dots.png
           colours="251,82,141 185,90,250 253,104,89 16,168,229 133,184,30 254,138,40"
           plain=138,148,178; coloured_dots=255,255,255; plain_dots=255,255,255; seven_dots=255,255,255 ;;
    wood)  body=glossy_dice.png; seven=w_7dice_1.png; dotimg=wood_dot.png
           colours="251,82,141 185,90,250 253,104,89 16,168,229 133,184,30 254,138,40"
           plain=138,148,178; coloured_dots=-; plain_dots=-; seven_dots=- ;;
  esac
  value=1
  for colour in $colours; do
    die "$dir" "$body" "$colour" "$dotimg" "$coloured_dots" $value "$dir/die-c$value.png"
    die "$dir" "$body" "$plain" "$dotimg" "$plain_dots" $value "$dir/die-p$value.png"
    value=$((value + 1))
  done
  die "$dir" "$seven" - "$dotimg" "$seven_dots" 7 "$dir/die-7.png"
  montage "$dir"/die-c1.png "$dir"/die-c2.png "$dir"/die-c3.png "$dir"/die-c4.png "$dir"/die-c5.png \
    "$dir"/die-c6.png "$dir"/die-7.png "$dir"/die-p1.png "$dir"/die-p2.png "$dir"/die-p3.png \
    "$dir"/die-p4.png "$dir"/die-p5.png "$dir"/die-p6.png "$@" -tile 13x -geometry 140x140+4+4 \
    -title "$theme theme: die faces (coloured 1-6, seven, plain 1-6)" -pointsize 13 "$dir/dice.png"
  convert "$dir/frames.png" "$dir/dice.png" -gravity center -background none -append "$dir/panel.png"
}

panel dark 2 -background "#1f2430" -fill "#dfe8d2"
panel white 3 -background "#f2f2f2" -fill "#8a94b2"
panel wood 4 -texture "$WOOD" -fill "#432200"

# The wood pictures: the background (reduced) and the grid board with a few dice on it.
convert "$GRID" "$work/grid.png"
for cell in "0 0 c1" "1 0 c2" "2 0 p3" "3 1 c4" "0 1 c1" "5 5 7" "2 3 c5" "4 2 c6" "1 4 p2"; do
  set -- $cell
  x=$(awk -v c="$1" 'BEGIN { printf "%d", (4 + (c + 0.5) * 122) * 1.35 - 77 }')
  y=$(awk -v r="$2" 'BEGIN { printf "%d", (740 - 4 - (r + 0.5) * 122) * 1.35 - 77 }')
  convert "$work/grid.png" "$work/wood/die-$3.png" -geometry "+$x+$y" -composite "$work/grid.png"
done
convert "$WOOD" -resize 25% "$work/wood-small.png"
convert "$work/grid.png" -resize 60% "$work/grid-small.png"
montage "$work/wood-small.png" "$work/grid-small.png" -texture "$WOOD" -geometry +20+20 -tile 2x \
  -title "wood.webp (25%) and grid.webp with dice (60%)" -pointsize 16 "$work/pictures.png"

convert "$work/dark/panel.png" "$work/white/panel.png" "$work/wood/panel.png" "$work/pictures.png" \
  -gravity center -background "#808080" -append "$out"
echo "contact sheet: $out"
