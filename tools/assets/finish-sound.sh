#!/bin/sh
# Levels a synthesised sound and encodes it as MP3.
#
#   SOX=sox LAME=lame sh finish-sound.sh <effect|music> <in.wav> <out.mp3>
#
# Effects are levelled by the louder of two RMS figures taken after any leading
# silence: over their first 0.4 s, where a short effect is heard, and over the
# whole sound, which counts for a held fanfare; so a click and a boom sound
# about as loud. The music is levelled by its overall RMS. Either way the peak
# stays at or below -1.5 dBFS, which leaves the MP3 encoder room to overshoot.
set -eu

profile=$1
in=$2
out=$3
sox=${SOX:-sox}
lame=${LAME:-lame}

peak_ceiling_db=-1.5
case "$profile" in
  effect) target_rms_db=-17; channels=1; lame_quality=4 ;;
  music)  target_rms_db=-20; channels=2; lame_quality=3 ;;
  *) echo "finish-sound.sh: unknown profile $profile" >&2; exit 2 ;;
esac

stat() { # <field> [effects...]: one figure of sox's stats for the input
  field=$1
  shift
  # shellcheck disable=SC2068
  "$sox" "$in" -n $@ stats 2>&1 | awk -v f="$field" 'index($0, f) == 1 { print $4 }'
}

if [ "$profile" = effect ]; then
  onset_rms=$(stat "RMS lev dB" silence 1 0.001 -50d trim 0 0.4)
  whole_rms=$(stat "RMS lev dB" silence 1 0.001 -50d)
  rms=$(awk -v a="$onset_rms" -v b="$whole_rms" 'BEGIN { print (a > b) ? a : b }')
else
  rms=$(stat "RMS lev dB")
fi
peak=$(stat "Pk lev dB")
gain=$(awk -v t="$target_rms_db" -v r="$rms" -v p="$peak" -v c="$peak_ceiling_db" \
  'BEGIN { g = t - r; if (p + g > c) g = c - p; printf "%.2f", g }')

levelled="$out.levelled.wav"
"$sox" "$in" -b 16 -c "$channels" "$levelled" gain "$gain"
"$lame" --quiet --noreplaygain -V "$lame_quality" "$levelled" "$out"
rm -f "$levelled"
