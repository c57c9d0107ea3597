# The board coming in: a rising whoosh, noise bands that open upwards, over a soft glide.
. "$(dirname "$0")/synth-lib.sh"
band() { # <file> <centre Hz> <delay> 
  synth "$tmp/raw.wav" 0.32 pinknoise 0 bandpass "$2" 1.2q fade q 0.14 0.32 0.18
  later "$1" "$tmp/raw.wav" "$3"
}
band "$tmp/low.wav" 500 0
band "$tmp/mid.wav" 1300 0.09
band "$tmp/high.wav" 3400 0.18
synth "$tmp/glide.wav" 0.5 sine 260/780 fade q 0.2 0.5 0.3
mixed "$tmp/whoosh.wav" 0.7 "$tmp/low.wav" 0.7 "$tmp/mid.wav" 0.6 "$tmp/high.wav" 0.12 "$tmp/glide.wav"
finish "$tmp/whoosh.wav" 0.7 reverb 20 50 30
