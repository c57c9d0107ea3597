# Merge sound 2 of 6 (a die raised to 3): a chime that climbs the pentatonic
# scale and brightens with every step, after a short rising pop.
. "$(dirname "$0")/synth-lib.sh"
note=5
brightness=2
chime "$tmp/chime.wav" "$note" 0.55 "$brightness"
tone "$tmp/pop.wav" 0.05 sine "$(hz $((note - 12)))/$(hz "$note")"
later "$tmp/chime-late.wav" "$tmp/chime.wav" 0.02
mixed "$tmp/merge.wav" 0.35 "$tmp/pop.wav" 1 "$tmp/chime-late.wav"
finish "$tmp/merge.wav" 0.75 reverb 25 50 40
