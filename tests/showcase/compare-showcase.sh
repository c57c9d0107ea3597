#!/bin/sh
# Takes a screenshot of the showcase under a virtual display and compares it with the stored
# picture. Fails when more than MAX_PIXELS pixels differ from it by more than FUZZ (a colour
# distance in per cent), so that rounding in the GL driver passes and a moved, missing or
# recoloured node does not. The new picture and a picture of the differences stay in OUTPUT_DIR to
# look at; a picture that changed on purpose becomes the new reference by copying
# OUTPUT_DIR/showcase.png over REFERENCE.
#
# usage: compare-showcase.sh PIPSTACKS RESOURCES_DIR REFERENCE OUTPUT_DIR FUZZ MAX_PIXELS SIZE SEED
set -u

if [ "$#" -ne 8 ]; then
    echo "usage: $0 PIPSTACKS RESOURCES_DIR REFERENCE OUTPUT_DIR FUZZ MAX_PIXELS SIZE SEED" >&2
    exit 2
fi
pipstacks=$1 resources=$2 reference=$3 output=$4 fuzz=$5 maxPixels=$6 size=$7 seed=$8

# The exit code CTest reads as a skip.
skipped=77
for tool in xvfb-run:xvfb compare:imagemagick identify:imagemagick; do
    if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
        echo "SKIPPED: ${tool%%:*} is not installed (Debian package ${tool#*:}); the showcase screenshot was not compared"
        exit "$skipped"
    fi
done
for needed in "$pipstacks" "$reference"; do
    if [ ! -f "$needed" ]; then
        echo "FAILED: $needed does not exist" >&2
        exit 1
    fi
done
if [ ! -d "$resources" ]; then
    echo "FAILED: the resources folder $resources does not exist; build the pip_assets target" >&2
    exit 1
fi

shot=$output/showcase.png
difference=$output/showcase-difference.png
profile=$output/profile
rm -rf "$profile" "$shot" "$difference"
mkdir -p "$profile"

# Drivers and the X server keep allocations until exit, which the leak checker would report.
if ! PIP_RESOURCES_DIR=$resources ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$pipstacks" --showcase --seed "$seed" --size "$size" --data-dir "$profile" --screenshot "1:$shot"; then
    echo "FAILED: the showcase did not run to its screenshot" >&2
    exit 1
fi
if [ ! -f "$shot" ]; then
    echo "FAILED: the showcase wrote no screenshot" >&2
    exit 1
fi

shotSize=$(identify -format '%wx%h' "$shot" 2>&1)
referenceSize=$(identify -format '%wx%h' "$reference" 2>&1)
if [ "$shotSize" != "$referenceSize" ]; then
    echo "FAILED: the screenshot is $shotSize, the reference $referenceSize" >&2
    exit 1
fi

# compare prints the count on its error stream and exits 0 or 1 for alike or not; 2 is a real
# error, such as a file it cannot read.
report=$(compare -metric AE -fuzz "$fuzz%" "$shot" "$reference" "$difference" 2>&1)
status=$?
if [ "$status" -gt 1 ]; then
    echo "FAILED: the pictures cannot be compared: $report" >&2
    exit 1
fi
different=$(printf '%s\n' "$report" | sed -n '1s/^\([0-9][0-9.e+]*\).*/\1/p')
if [ -z "$different" ]; then
    echo "FAILED: compare printed no count: $report" >&2
    exit 1
fi
echo "showcase: $different pixels differ from the reference by more than $fuzz % (at most $maxPixels may); new picture $shot"
if awk -v d="$different" -v m="$maxPixels" 'BEGIN { exit !(d > m) }'; then
    echo "FAILED: the showcase looks different from $reference; the differences are marked in $difference" >&2
    exit 1
fi
rm -f "$difference"
exit 0
