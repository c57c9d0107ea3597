// Renders a music score into a seamless stereo loop (16-bit WAV, 44.1 kHz).
//
//   pip_music_synth <score file> <out.wav>
//
// The score is plain text, one statement per line ('#' at the start of a word
// begins a comment):
//   tempo <beats per minute>
//   bars <loop length in bars of four beats>
//   voice <instrument> <gain> <pan -1..1>
//   <instrument> <bar>:<beat> <length in beats> <note>...
//   pattern <instrument> <first bar> <last bar> <step in beats> <length in beats> <note>...
// Instruments: pad, bell, bass, lead, shaker. Notes are named like A4, C#5 or Bb3,
// "-" is a rest and the shaker takes "x". Every sound that runs past the end of the loop is
// wrapped onto its start and the reverb is run until it has settled, so the
// last sample leads into the first without a seam.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 44100;
constexpr int beatsPerBar = 4;
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr double reverbWet = 0.28;
// How many times the loop is played into the reverb and discarded before the pass that is kept.
constexpr int reverbSettlingPasses = 2;

// One sound to render. Times are in beats from the start of the loop, counting from 0, unlike the
// bars and beats in the score, which count from 1. The frequency stays 0 for an "x". The index is
// the note's place in the whole score and decides which side a pad or bell note leans to.
struct Note {
    std::string instrument;
    double startBeat = 0;
    double lengthBeats = 0;
    double frequency = 0;
    int index = 0;
};

// The gain is a linear factor and the pan runs from -1 (left) to 1 (right). An instrument without
// a voice statement gets these defaults.
struct Voice {
    double gain = 1.0;
    double pan = 0.0;
};

// Tempo and bars keep these values when the score does not state them.
struct Score {
    double tempo = 90;
    int bars = 16;
    std::map<std::string, Voice> voices;
    std::vector<Note> notes;
};

// Reads a letter, an optional sharp or flat and an octave. For Bb3, B is 11, the flat makes it 10,
// and (3 + 1) × 12 + 10 = 58, which is 11 semitones below A4 (69) and gives about 233.1 Hz. A name
// that is too short or starts with another letter returns false and leaves `frequency` alone.
bool noteFrequency(const std::string& name, double& frequency) {
    static const std::map<char, int> steps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (name.size() < 2 || steps.count(name[0]) == 0) {
        return false;
    }
    int semitone = steps.at(name[0]);
    size_t position = 1;
    if (name[position] == '#') {
        ++semitone;
        ++position;
    } else if (name[position] == 'b') {
        // May fall below 0, which is fine: Cb4 gives 60 - 1 = 59, the same pitch as B3.
        --semitone;
        ++position;
    }
    const int octave = std::stoi(name.substr(position));
    const int midi = (octave + 1) * 12 + semitone;
    frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// A comment starts with a '#' that begins a word, so sharps such as G#3 stay notes.
std::string withoutComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Takes every name left in the stream and starts them all on the same beat, so several names form
// a chord. It fails on an unknown name and also when there is no name at all. A rest counts as a
// name but adds no note. Notes read before a bad name stay in the score, so the caller has to give
// up on it.
bool readNotes(std::istringstream& fields, const std::string& instrument, double start, double length, Score& score) {
    std::string name;
    bool any = false;
    while (fields >> name) {
        any = true;
        if (name == "-") {
            continue;
        }
        // The index is the count before the note is added, so notes are numbered from 0 and rests
        // use up no number.
        Note note{instrument, start, length, 0.0, static_cast<int>(score.notes.size())};
        // An "x" skips the pitch lookup and keeps frequency 0, which shakerSample ignores.
        if (name != "x" && !noteFrequency(name, note.frequency)) {
            std::cerr << "unknown note " << name << "\n";
            return false;
        }
        score.notes.push_back(note);
    }
    return any;
}

// Fills the score statement by statement and stops at the first bad line, printing its number.
// After a failure the score is only partly filled and must not be rendered.
bool readScore(const std::string& path, Score& score) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot read " << path << "\n";
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        line = withoutComment(line);
        std::istringstream fields(line);
        std::string word;
        // Blank lines and lines that held only a comment end here.
        if (!(fields >> word)) {
            continue;
        }
        bool ok = true;
        if (word == "tempo") {
            ok = static_cast<bool>(fields >> score.tempo);
        } else if (word == "bars") {
            ok = static_cast<bool>(fields >> score.bars);
        } else if (word == "voice") {
            std::string instrument;
            Voice voice;
            ok = static_cast<bool>(fields >> instrument >> voice.gain >> voice.pan);
            // A later voice statement for the same instrument replaces the earlier one.
            score.voices[instrument] = voice;
        } else if (word == "pattern") {
            std::string instrument;
            int firstBar = 0;
            int lastBar = 0;
            double step = 0;
            double length = 0;
            // The step has to be positive because the loop below advances by it and would
            // otherwise never reach the end.
            ok = static_cast<bool>(fields >> instrument >> firstBar >> lastBar >> step >> length) && step > 0;
            std::vector<std::string> names;
            std::string name;
            while (ok && fields >> name) {
                names.push_back(name);
            }
            ok = ok && !names.empty();
            // Bars count from 1 and the last one is included, so the end is the beat right after
            // it: a last bar of 4 ends at beat 16.
            const double end = static_cast<double>(lastBar) * beatsPerBar;
            size_t k = 0;
            // Each step plays one name, and the list starts over when it runs out: bar 1 with a
            // step of 0.5 has eight steps, so three names play as 1 2 3 1 2 3 1 2. The small
            // tolerance stops a sum of steps that lands just short of the end from adding one note
            // too many.
            for (double beat = (firstBar - 1) * beatsPerBar; ok && beat < end - 1e-9; beat += step, ++k) {
                // Wraps the single name in a stream so that readNotes can be reused. A "-"
                // succeeds without adding a note and so makes a silent step.
                std::istringstream one(names[k % names.size()]);
                ok = readNotes(one, instrument, beat, length, score);
            }
        } else {
            // Any other first word is taken as an instrument. Whether it exists is not checked
            // until renderNotes looks it up.
            std::string position;
            double length = 0;
            ok = static_cast<bool>(fields >> position >> length);
            const size_t colon = position.find(':');
            ok = ok && colon != std::string::npos;
            if (ok) {
                const double bar = std::stod(position.substr(0, colon));
                const double beat = std::stod(position.substr(colon + 1));
                // Both parts count from 1 and may have fractions: 3:2.5 becomes (3 - 1) × 4 + 1.5
                // = beat 9.5.
                ok = readNotes(fields, word, (bar - 1) * beatsPerBar + (beat - 1), length, score);
            }
        }
        if (!ok) {
            std::cerr << path << ":" << lineNumber << ": cannot read: " << line << "\n";
            return false;
        }
    }
    return true;
}

// Deterministic noise for the shaker, so every build writes the same file. It
// is band-limited by two one-pole filters, which keeps the hiss soft.
class Noise {
public:
    double next() {
        constexpr double brightPole = 0.45;
        constexpr double darkPole = 0.04;
        // A linear congruential step; the unsigned arithmetic wraps modulo 2^64, as it needs to.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits fill a double's precision exactly and give a value from -1 up to, but
        // not including, 1.
        const double white = static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
        soft += brightPole * (white - soft);
        // Follows `soft` much more slowly, so subtracting it below removes the low end while
        // `soft` has already dulled the high end.
        rumble += darkPole * (soft - rumble);
        return 2.0 * (soft - rumble);
    }

private:
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    double soft = 0;
    double rumble = 0;
};

// Eases from 0 to 1 with no slope at either end, passing 0.5 at x = 0.5. The clamp lets callers
// pass times before or after a fade: they get 0 or 1.
double raisedCosine(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

// One instrument sample at time t (seconds since the note began) for a note
// held for `held` seconds; returns 0 once the note has died away.
struct Instrument {
    // renderNotes stops computing the note after this time, so it must cover the release or the
    // decay inside `sample`.
    double tail;   // seconds the note sounds after it is released
    double (*sample)(double t, double held, double frequency, Noise& noise);
};

// Three slightly detuned copies of the note beat against each other. Attack and release are
// multiplied, so a note held for less than 1.6 s never reaches full level: held for 0.8 s, it
// starts to fade from half.
double padSample(double t, double held, double frequency, Noise&) {
    constexpr double attack = 1.6;
    constexpr double release = 2.2;
    const double envelope = raisedCosine(t / attack) * (1.0 - raisedCosine((t - held) / release));
    double sum = 0;
    for (double detune : {-0.004, 0.0, 0.004}) {
        const double phase = twoPi * frequency * (1.0 + detune) * t;
        sum += std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase) + 0.04 * std::sin(4 * phase);
    }
    // Swells between 0.88 and 1.12 about every 4.3 s, counted from the start of the note.
    const double breathing = 1.0 + 0.12 * std::sin(twoPi * 0.23 * t);
    return envelope * breathing * sum / 3.0;
}

// Frequency modulation at four times the pitch. The modulation index falls from 1.3 towards 0.2,
// so the strike is bright and the ring is nearly a pure tone. The held time is ignored: a bell
// rings out at its own pace.
double bellSample(double t, double, double frequency, Noise&) {
    // The 4 ms rise avoids a click at the start.
    const double envelope = std::min(1.0, t / 0.004) * std::exp(-t / 0.85);
    const double index = 1.1 * std::exp(-t / 0.3) + 0.2;
    const double modulator = index * std::sin(twoPi * frequency * 4.0 * t);
    const double body = std::sin(twoPi * frequency * t + modulator);
    const double shimmer = 0.12 * std::sin(twoPi * frequency * 2.0 * t) * std::exp(-t / 0.4);
    return envelope * (body + shimmer);
}

// A plucked shape: a fast rise, then a drop from full level towards 0.75 while held, then a
// straight fade that reaches zero 0.25 s after release.
double bassSample(double t, double held, double frequency, Noise&) {
    constexpr double release = 0.25;
    const double attack = std::min(1.0, t / 0.015);
    const double decay = 0.75 + 0.25 * std::exp(-t / 0.3);
    const double releaseGain = t < held ? 1.0 : std::max(0.0, 1.0 - (t - held) / release);
    const double phase = twoPi * frequency * t;
    return attack * decay * releaseGain * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
}

double leadSample(double t, double held, double frequency, Noise&) {
    constexpr double release = 0.35;
    const double attack = raisedCosine(t / 0.04);
    const double releaseGain = t < held ? 1.0 : std::max(0.0, 1.0 - (t - held) / release);
    // Vibrato is absent for the first 0.25 s and reaches full depth at 0.65 s, so short notes stay
    // straight.
    const double vibrato = 0.003 * raisedCosine((t - 0.25) / 0.4) * std::sin(twoPi * 5.0 * t);
    const double phase = twoPi * frequency * t * (1.0 + vibrato);
    const double tone = std::sin(phase) + 0.18 * std::sin(2 * phase) + 0.07 * std::sin(3 * phase);
    return attack * releaseGain * std::exp(-t / 3.0) * tone;
}

// Takes a new noise value for every sample, so no two hits are the same. Pitch and held time play
// no part.
double shakerSample(double t, double, double, Noise& noise) {
    return std::min(1.0, t / 0.002) * std::exp(-t / 0.028) * noise.next();
}

// The pad, bass and lead tails equal the release constants in their functions. Lengthening a
// release without its tail would cut the note off before it is silent. The bell has no release;
// after 4 s its envelope has fallen below 1 percent.
const std::map<std::string, Instrument>& instruments() {
    static const std::map<std::string, Instrument> table{
        {"pad", {2.2, padSample}},   {"bell", {4.0, bellSample}},     {"bass", {0.25, bassSample}},
        {"lead", {0.35, leadSample}}, {"shaker", {0.25, shakerSample}},
    };
    return table;
}

using Loop = std::array<std::vector<double>, 2>;

// Adds every note into both channels of the loop, which must already have its final, non-zero
// length. Fails at the first instrument that is not in the table.
bool renderNotes(const Score& score, Loop& loop) {
    const double secondsPerBeat = 60.0 / score.tempo;
    const size_t length = loop[0].size();
    // One generator serves all notes in score order, so adding a shaker hit changes the noise of
    // those after it.
    Noise noise;
    for (const Note& note : score.notes) {
        const auto instrument = instruments().find(note.instrument);
        if (instrument == instruments().end()) {
            std::cerr << "unknown instrument " << note.instrument << "\n";
            return false;
        }
        const auto voiceEntry = score.voices.find(note.instrument);
        const Voice voice = voiceEntry == score.voices.end() ? Voice{} : voiceEntry->second;
        // Pads spread their chord notes across the stereo field; bells sway left and right.
        double pan = voice.pan;
        if (note.instrument == "pad" || note.instrument == "bell") {
            // The index counts notes of all instruments, so two pad notes in a row in the score
            // lean to opposite sides.
            pan += (note.index % 2 == 0 ? 0.25 : -0.25);
        }
        // The spread can push the pan past the ends, where the formulas below would give one side
        // a negative gain.
        pan = std::clamp(pan, -1.0, 1.0);
        // Constant-power panning: in the centre both sides get about 0.707, and at -1 the left
        // gets 1 and the right 0.
        const double left = voice.gain * std::cos((pan + 1.0) * std::numbers::pi / 4.0);
        const double right = voice.gain * std::sin((pan + 1.0) * std::numbers::pi / 4.0);
        const double held = note.lengthBeats * secondsPerBeat;
        const size_t start = static_cast<size_t>(std::llround(note.startBeat * secondsPerBeat * sampleRate));
        const size_t count = static_cast<size_t>((held + instrument->second.tail) * sampleRate);
        for (size_t i = 0; i < count; ++i) {
            const double value = instrument->second.sample(static_cast<double>(i) / sampleRate, held, note.frequency, noise);
            // Carries what runs past the end onto the start: in a loop of 1000 samples, a note
            // starting at 990 writes its sample 15 at 5. A note longer than the loop wraps more
            // than once.
            const size_t at = (start + i) % length;
            loop[0][at] += left * value;
            loop[1][at] += right * value;
        }
    }
    return true;
}

// A small Schroeder reverb: parallel damped combs into series all-passes.
class Reverb {
public:
    // `spread` lengthens every delay line. Giving the two channels different values makes their
    // echoes fall at different times, which widens the sound.
    explicit Reverb(int spread) {
        // Delays in samples, about 25 to 31 ms without spread. They differ so that the echoes of
        // the combs do not line up.
        for (int delay : {1116, 1188, 1277, 1356}) {
            combs.push_back({std::vector<double>(static_cast<size_t>(delay + spread), 0.0), 0, 0.0});
        }
        for (int delay : {556, 441}) {
            allPasses.push_back({std::vector<double>(static_cast<size_t>(delay + spread), 0.0), 0, 0.0});
        }
    }

    // Takes one dry sample and returns the wet signal alone. The delay lines keep their contents
    // between calls, so samples must be passed in playing order.
    double process(double input) {
        constexpr double feedback = 0.84;
        constexpr double damping = 0.3;
        constexpr double allPassGain = 0.5;
        double out = 0;
        for (Line& comb : combs) {
            // The slot about to be overwritten holds the oldest sample, so the buffer's length is
            // the delay and the read has to come before the write.
            const double delayed = comb.buffer[comb.position];
            // A low-pass inside the feedback path, so high frequencies die away sooner than low
            // ones.
            comb.filtered = delayed * (1.0 - damping) + comb.filtered * damping;
            // The feedback stays below 1, so the echoes fade instead of building up.
            comb.buffer[comb.position] = input + comb.filtered * feedback;
            comb.position = (comb.position + 1) % comb.buffer.size();
            out += delayed;
        }
        out /= static_cast<double>(combs.size());
        for (Line& allPass : allPasses) {
            const double delayed = allPass.buffer[allPass.position];
            // Must use `out` before it is replaced two lines down: both halves of the all-pass
            // need the same input value.
            allPass.buffer[allPass.position] = out + delayed * allPassGain;
            allPass.position = (allPass.position + 1) % allPass.buffer.size();
            out = delayed - out * allPassGain;
        }
        return out;
    }

private:
    struct Line {
        std::vector<double> buffer;
        size_t position;
        // Used by the combs only; the all-passes leave it at 0.
        double filtered;
    };
    std::vector<Line> combs;
    std::vector<Line> allPasses;
};

// Adds the reverb of a loop played over and over: the passes before the last
// only fill the reverb, so the kept pass already carries the tail of the loop's end.
void addReverb(Loop& loop) {
    const size_t length = loop[0].size();
    for (size_t channel = 0; channel < 2; ++channel) {
        // Each channel has its own reverb, so nothing leaks from one side to the other.
        Reverb reverb(channel == 0 ? 0 : 23);
        for (int pass = 0; pass < reverbSettlingPasses; ++pass) {
            for (size_t i = 0; i < length; ++i) {
                reverb.process(loop[channel][i]);
            }
        }
        std::vector<double> wet(length);
        for (size_t i = 0; i < length; ++i) {
            wet[i] = reverb.process(loop[channel][i]);
        }
        for (size_t i = 0; i < length; ++i) {
            loop[channel][i] += reverbWet * wet[i];
        }
    }
}

// Writes the low byte first whatever the host's byte order, as WAV requires: 44100 in four bytes
// becomes 44 AC 00 00 in hex.
void writeLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Scales the loop so that its loudest sample reaches 0.7 of full range, then writes the WAV header
// and the samples. Both channels share one scale, which keeps the balance between them.
bool writeWav(const Loop& loop, const std::string& path) {
    // The tiny start value keeps the division below from being by zero when the loop is silent.
    double peak = 1e-9;
    for (const auto& channel : loop) {
        for (double value : channel) {
            peak = std::max(peak, std::abs(value));
        }
    }
    constexpr double headroom = 0.7;
    const double scale = headroom / peak;
    const std::uint32_t frames = static_cast<std::uint32_t>(loop[0].size());
    // Two channels of two bytes each.
    const std::uint32_t dataBytes = frames * 2 * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36, plus the
    // samples.
    writeLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: format 1 (plain PCM), 2 channels, sample rate, bytes per
    // second, 4 bytes per frame and 16 bits per sample.
    writeLittleEndian(out, 16, 4);
    writeLittleEndian(out, 1, 2);
    writeLittleEndian(out, 2, 2);
    writeLittleEndian(out, sampleRate, 4);
    writeLittleEndian(out, sampleRate * 4, 4);
    writeLittleEndian(out, 4, 2);
    writeLittleEndian(out, 16, 2);
    out.write("data", 4);
    writeLittleEndian(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // Samples are interleaved, left before right in each frame.
        for (const auto& channel : loop) {
            const long sample = std::lround(channel[i] * scale * 32767.0);
            // The scale keeps values within about ±22937, so they fit 16 bits. The casts keep the
            // two's complement pattern, so -1 is written as FF FF.
            writeLittleEndian(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(sample)), 2);
        }
    }
    // A stream that could not be opened ignores the writes and stays failed, so that case is
    // reported here too.
    return static_cast<bool>(out);
}

} // namespace

// Reads the score, mixes the notes, adds the reverb and writes the file, in that order: the reverb
// needs the complete mix, and the level can be set only once the reverb is in. Returns 2 for wrong
// arguments and 1 for other failures.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pip_music_synth <score file> <out.wav>\n";
        return 2;
    }
    Score score;
    // The length is computed by dividing by the tempo, and the loop needs at least one bar.
    if (!readScore(argv[1], score) || score.bars < 1 || score.tempo <= 0) {
        return 1;
    }
    // With the defaults, 16 bars at tempo 90 last 16 × 4 × 60 / 90, about 42.67 s, which is
    // 1,881,600 samples per channel.
    const double seconds = score.bars * beatsPerBar * 60.0 / score.tempo;
    const size_t length = static_cast<size_t>(std::llround(seconds * sampleRate));
    Loop loop{std::vector<double>(length, 0.0), std::vector<double>(length, 0.0)};
    if (!renderNotes(score, loop)) {
        return 1;
    }
    addReverb(loop);
    if (!writeWav(loop, argv[2])) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    std::cout << "music loop: " << score.notes.size() << " notes, " << seconds << " s\n";
    return 0;
}
