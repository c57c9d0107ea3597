# Game over: a gentle phrase falling down a minor chord, its last note sinking away.
. "$(dirname "$0")/synth-lib.sh"
note() { # <file> <frequency or sweep> <seconds>
  synth "$tmp/tri.wav" "$3" triangle "$2" fade h 0.015 "$3" 0.1
  synth "$tmp/sin.wav" "$3" sine "$2" fade h 0.015 "$3" 0.1
  mixed "$1" 0.5 "$tmp/tri.wav" 0.45 "$tmp/sin.wav"
}
note "$tmp/n1.wav" "$(hz -2)" 0.26
note "$tmp/n2.wav" "$(hz -6)" 0.26
note "$tmp/n3.wav" "$(hz -9)" 0.26
synth "$tmp/last-tri.wav" 0.95 triangle "$(hz -14)/$(hz -16)" tremolo 4 20 fade h 0.02 0.95 0.7
synth "$tmp/last-sin.wav" 0.95 sine "$(hz -14)/$(hz -16)" fade h 0.02 0.95 0.7
mixed "$tmp/n4.wav" 0.5 "$tmp/last-tri.wav" 0.45 "$tmp/last-sin.wav"
"$sox" "$tmp/n1.wav" "$tmp/n2.wav" "$tmp/n3.wav" "$tmp/n4.wav" $fmt "$tmp/phrase.wav"
finish "$tmp/phrase.wav" 2.0 lowpass 3000 reverb 40 50 60
