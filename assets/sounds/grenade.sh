# The grenade: a muffled boom, a low falling thud inside dark rumbling noise.
. "$(dirname "$0")/synth-lib.sh"
tone "$tmp/thud.wav" 0.7 sine 95/38
tone "$tmp/rumble-raw.wav" 0.85 brownnoise 0
"$sox" "$tmp/rumble-raw.wav" $fmt "$tmp/rumble.wav" lowpass 420 lowpass 420
tone "$tmp/crack-raw.wav" 0.06 whitenoise 0
"$sox" "$tmp/crack-raw.wav" $fmt "$tmp/crack.wav" lowpass 1800
mixed "$tmp/boom.wav" 0.6 "$tmp/thud.wav" 0.8 "$tmp/rumble.wav" 0.3 "$tmp/crack.wav"
finish "$tmp/boom.wav" 0.95 overdrive 8 40 lowpass 900 reverb 30 60 50
