# The click of picking up, dropping and pressing: a short, soft wooden tock.
. "$(dirname "$0")/synth-lib.sh"
tone "$tmp/body.wav" 0.09 sine 1180
tone "$tmp/ring.wav" 0.04 sine 2630
tone "$tmp/knock.wav" 0.015 brownnoise 0
mixed "$tmp/click.wav" 0.6 "$tmp/body.wav" 0.15 "$tmp/ring.wav" 0.5 "$tmp/knock.wav"
finish "$tmp/click.wav" 0.13 lowpass 5000
