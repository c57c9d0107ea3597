# The seven blast: a bright golden chord struck as a quick arpeggio over a soft thump,
# with a high sparkle.
. "$(dirname "$0")/synth-lib.sh"
chime "$tmp/n1.wav" 15 0.8 6
cp "$tmp/n1.wav" "$tmp/c.wav"
chime "$tmp/n2.wav" 19 0.75 6
later "$tmp/e.wav" "$tmp/n2.wav" 0.03
chime "$tmp/n3.wav" 22 0.7 6
later "$tmp/g.wav" "$tmp/n3.wav" 0.06
chime "$tmp/n4.wav" 27 0.65 6
later "$tmp/c2.wav" "$tmp/n4.wav" 0.09
tone "$tmp/thump.wav" 0.25 sine 120/55
tone "$tmp/sparkle-raw.wav" 0.5 whitenoise 0
"$sox" "$tmp/sparkle-raw.wav" $fmt "$tmp/sparkle.wav" highpass 7000 tremolo 18 90
mixed "$tmp/blast.wav" 0.5 "$tmp/c.wav" 0.45 "$tmp/e.wav" 0.42 "$tmp/g.wav" 0.4 "$tmp/c2.wav" \
  0.5 "$tmp/thump.wav" 0.12 "$tmp/sparkle.wav"
finish "$tmp/blast.wav" 0.95 reverb 35 50 60
