# A die thrown into the trash: an airy swoosh that ends in a soft knock of the lid.
. "$(dirname "$0")/synth-lib.sh"
synth "$tmp/air.wav" 0.42 pinknoise 0 highpass 500 lowpass 4000 flanger 0 6 -20 60 2 sine 40 \
  fade q 0.2 0.42 0.22
tone "$tmp/knock.wav" 0.16 sine 170/110
later "$tmp/knock-late.wav" "$tmp/knock.wav" 0.34
mixed "$tmp/trash.wav" 0.9 "$tmp/air.wav" 0.45 "$tmp/knock-late.wav"
finish "$tmp/trash.wav" 0.55
