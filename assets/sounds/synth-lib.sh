# Helpers shared by the sound recipes; each recipe sources this file. A recipe runs as
#   SOX=<sox> TMP_DIR=<scratch folder> sh <name>.sh <out.wav>
# and writes a mono WAV that finish-sound.sh then levels and encodes. Working
# files are 32-bit float at 44.1 kHz, so mixing never clips on the way.
set -eu
sox=${SOX:-sox}
tmp=${TMP_DIR:-.}
out=$1
fmt="-r 44100 -c 1 -e floating-point -b 32"
# sox's effects work in fixed point, so synthesised tones start this far below full scale.
headroom_db=8

# hz <semitones from A4>: the frequency of an equal-tempered note.
hz() { awk -v n="$1" 'BEGIN { printf "%.3f", 440 * 2 ^ (n / 12) }'; }

# product <a> <b>: the product of two decimals.
product() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a * b }'; }

# tone <file> <seconds> <wave> <frequency or sweep> [effects...]: a tone that
# starts within 2 ms and then falls exponentially by 100 dB over its length.
tone() {
  tone_file=$1; tone_seconds=$2; tone_wave=$3; tone_frequency=$4
  shift 4
  "$sox" $fmt -n $fmt "$tone_file" synth "$tone_seconds" "$tone_wave" "$tone_frequency" gain -$headroom_db \
    fade h 0.002 fade l 0 "$tone_seconds" "$tone_seconds" "$@"
}

# synth <file> <seconds> <wave> <frequency or sweep> [effects...]: a steady tone
# with the same headroom, shaped by the given effects.
synth() {
  synth_file=$1; synth_seconds=$2; synth_wave=$3; synth_frequency=$4
  shift 4
  "$sox" $fmt -n $fmt "$synth_file" synth "$synth_seconds" "$synth_wave" "$synth_frequency" gain -$headroom_db "$@"
}

# mixed <file> <volume> <input> [<volume> <input>...]: the inputs summed at the given volumes.
mixed() {
  mixed_file=$1
  shift
  mixed_args=""
  while [ $# -gt 1 ]; do mixed_args="$mixed_args -v $1 $2"; shift 2; done
  # shellcheck disable=SC2086
  "$sox" -m $mixed_args $fmt "$mixed_file"
}

# later <file> <input> <seconds>: the input delayed by some silence.
later() { "$sox" "$2" $fmt "$1" pad "$3" 0; }

# chime <file> <semitones from A4> <seconds> <brightness 0..6>: a bell-like note whose
# upper partials ring shorter than its fundamental and grow with the brightness.
chime() {
  chime_file=$1; chime_seconds=$3; chime_bright=$4
  chime_hz=$(hz "$2")
  tone "$tmp/c1.wav" "$chime_seconds" sine "$chime_hz"
  tone "$tmp/c2.wav" "$(product "$chime_seconds" 0.6)" sine "$(product "$chime_hz" 2)"
  tone "$tmp/c3.wav" "$(product "$chime_seconds" 0.4)" sine "$(product "$chime_hz" 3)"
  tone "$tmp/c5.wav" "$(product "$chime_seconds" 0.25)" sine "$(product "$chime_hz" 5.4)"
  mixed "$chime_file" 0.6 "$tmp/c1.wav" 0.22 "$tmp/c2.wav" \
    "$(product "$chime_bright" 0.03)" "$tmp/c3.wav" "$(product "$chime_bright" 0.018)" "$tmp/c5.wav"
}

# finish <input> <seconds> [effects...]: writes the recipe's output. The input gets
# half a second of silence for reverb tails, goes through the effects, and is cut
# to the given length with its last 50 ms faded out, so it never ends in a click.
finish() {
  finish_input=$1; finish_seconds=$2
  shift 2
  "$sox" "$finish_input" $fmt "$tmp/finish.wav" pad 0 0.5 "$@"
  "$sox" "$tmp/finish.wav" $fmt "$out" trim 0 "$finish_seconds" fade h 0 "$finish_seconds" 0.05
}
