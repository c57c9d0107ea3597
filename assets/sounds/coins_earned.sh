# Coins paid out: the classic two-note coin ping, repeated softly as a jingle.
. "$(dirname "$0")/synth-lib.sh"
ping() { # <file> <semitones from A4> <seconds>
  f=$(hz "$2")
  synth "$tmp/sq.wav" "$3" square "$f" lowpass 5000 fade h 0.002 "$3" "$3"
  chime "$tmp/ch.wav" "$2" "$3" 5
  mixed "$1" 0.25 "$tmp/sq.wav" 0.8 "$tmp/ch.wav"
}
ping "$tmp/b.wav" 14 0.08
ping "$tmp/e.wav" 19 0.42
"$sox" "$tmp/b.wav" "$tmp/e.wav" $fmt "$tmp/coin.wav"
later "$tmp/echo.wav" "$tmp/coin.wav" 0.12
mixed "$tmp/jingle.wav" 1 "$tmp/coin.wav" 0.35 "$tmp/echo.wav"
finish "$tmp/jingle.wav" 0.65
