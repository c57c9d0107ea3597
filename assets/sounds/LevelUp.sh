# The level-up fanfare: four quick rising brass-like notes, then the major chord held.
. "$(dirname "$0")/synth-lib.sh"
brass() { # <file> <semitones from A4> <seconds>
  f=$(hz "$2")
  synth "$tmp/saw.wav" "$3" sawtooth "$f" lowpass 2600 fade h 0.01 "$3" 0.06
  synth "$tmp/sine.wav" "$3" sine "$f" fade h 0.01 "$3" 0.06
  mixed "$1" 0.45 "$tmp/saw.wav" 0.5 "$tmp/sine.wav"
}
brass "$tmp/n1.wav" -2 0.12
brass "$tmp/n2.wav" 3 0.12
brass "$tmp/n3.wav" 7 0.12
brass "$tmp/n4.wav" 10 0.12
for n in 3 7 10 15; do
  f=$(hz $n)
  synth "$tmp/held-$n.wav" 0.85 sawtooth "$f" lowpass 2400 tremolo 5.5 12 fade h 0.02 0.85 0.45
done
mixed "$tmp/chord.wav" 0.3 "$tmp/held-3.wav" 0.28 "$tmp/held-7.wav" 0.26 "$tmp/held-10.wav" 0.24 "$tmp/held-15.wav"
chime "$tmp/bell.wav" 15 0.9 4
mixed "$tmp/ending.wav" 1 "$tmp/chord.wav" 0.5 "$tmp/bell.wav"
"$sox" "$tmp/n1.wav" "$tmp/n2.wav" "$tmp/n3.wav" "$tmp/n4.wav" "$tmp/ending.wav" $fmt "$tmp/fanfare.wav"
finish "$tmp/fanfare.wav" 1.6 reverb 30 50 50
