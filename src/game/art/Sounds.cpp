/*
 * Synthesises the game's music loops and sound effects from oscillators and noise. A sound
 * function allocates a zeroed Track, mixes notes and noise bursts into it by addition, then passes
 * it to a finishing step that sets the loudness and moves the buffer into an AudioClip. Volumes
 * inside one sound are therefore only relative to each other. Random choices come from a Noise
 * with a fixed seed per sound, so they repeat from call to call but depend on the order of the
 * draws. LazySound pairs a sound with its sample count and its maker function.
 */
#include "game/art/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace dp::game {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(kSoundSampleRate);

// Xorshift generator with 32 bits of state. Each draw moves the sequence on, so adding, removing
// or lengthening anything that draws from a generator changes what later users of the same one
// get.
class Noise {
public:
    // Shifts and exclusive-ors of 0 give 0 again, so a zero state would never leave zero; a zero
    // seed is swapped for a non-zero constant.
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    float Next() {   // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The low 24 bits fit a float exactly. 0 gives -1, 0x800000 gives 0 and 0xFFFFFF gives
        // just under 1.
        return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x800000) - 1.0f;
    }
    // Maps a draw to 0..n-1, for use as an array index. The factor 0.9999 keeps rounding from
    // producing n itself: with n = 5 the largest product is about 4.9995, cut to 4.
    int Below(int n) { return static_cast<int>((Next() * 0.5f + 0.5f) * static_cast<float>(n) * 0.9999f); }

private:
    std::uint32_t state_;
};

enum class Wave { Sine, Triangle, Square, Saw };

// Band-limited by summing harmonics below Nyquist, so high notes do not alias into hiss.
// sin(k x) comes from the recurrence s(k + d) = 2 cos(d x) s(k) - s(k - d), stepping d = 2
// for the odd-only waves, from the sine and cosine of the phase the caller keeps (no
// library call per sample).
float Oscillator(Wave wave, float sine, float cosine, float frequency) {
    const float first = sine;
    if (wave == Wave::Sine) return first;
    // Highest harmonic at or below 0.45 of the sample rate, a little under Nyquist at 0.5. A tone
    // at a tenth of the rate gives 4.5, cut to 4, so the saw sums harmonics 1 to 4 and the odd
    // waves 1 and 3. The floor of 1 Hz prevents a division by zero, and the clamps below keep at
    // least the fundamental.
    const int nyquistLimit = static_cast<int>(kRate * 0.45f / std::max(frequency, 1.0f));
    if (wave == Wave::Saw) {
        const int limit = std::clamp(nyquistLimit, 1, 12);
        const float twoCos = 2.0f * cosine;
        // The recurrence starts from sin(0) = 0 and sin(x), so its first step yields 2 cos(x)
        // sin(x) = sin(2x).
        float previous = 0.0f;
        float current = first;
        float sum = 0.0f;
        for (int k = 1; k <= limit; ++k) {
            sum += current / static_cast<float>(k);
            const float next = twoCos * current - previous;
            previous = current;
            current = next;
        }
        return sum * 0.55f;
    }
    const bool triangle = wave == Wave::Triangle;
    const int limit = std::clamp(nyquistLimit, 1, triangle ? 9 : 15);
    const float twoCos2 = 2.0f * (cosine * cosine - sine * sine);   // 2 cos 2x
    float previous = -first;   // sin(-x)
    float current = first;     // sin(x)
    float sum = 0.0f;
    for (int k = 1; k <= limit; k += 2) {
        const float kf = static_cast<float>(k);
        // Triangle harmonics shrink as 1/k² and alternate in sign: k / 2 is 0, 1, 2 for k = 1, 3,
        // 5, giving +, -, +. Square harmonics shrink as 1/k and all keep the same sign.
        sum += triangle ? (((k / 2) % 2 == 0) ? current : -current) / (kf * kf) : current / kf;
        const float next = twoCos2 * current - previous;
        previous = current;
        current = next;
    }
    // 0.81 is close to 8 / pi², which scales the full triangle series to a peak of 1.
    return sum * (triangle ? 0.81f : 0.8f);
}

float NoteFrequency(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// A sample buffer; loops wrap writes past the end around to the start.
struct Track {
    std::vector<float> samples;
    // When true the buffer must not be empty, because Add divides by its size.
    bool wrap = false;

    // Adds to what is there, so overlapping notes sum and may pass 1 until the finishing step
    // scales them.
    void Add(long index, float value) {
        const long size = static_cast<long>(samples.size());
        if (wrap) {
            // C++ keeps the sign of the dividend in %, hence the second step: index -1 in a buffer
            // of 100 gives -1, then 99.
            index = ((index % size) + size) % size;
        } else if (index < 0 || index >= size) {
            // A one-shot effect drops what falls outside its buffer, so a tail that is too long is
            // cut off silently.
            return;
        }
        samples[static_cast<std::size_t>(index)] += value;
    }
};

// A point going round the unit circle: the sine and cosine of a phase advanced by a
// rotation each sample, so a note costs multiplications instead of sin and cos per
// sample. The rotation is set again when the frequency moves (every few samples for
// glides and vibrato) and the length kept at 1 against rounding.
class Phasor {
public:
    // Changes only the rotation and leaves the phase where it is, so the waveform does not jump
    // when the frequency moves during a note.
    void SetStep(float radians) {
        stepCos_ = std::cos(radians);
        stepSin_ = std::sin(radians);
    }
    void Advance() {
        // The new cosine waits in c because the next line still needs the old one.
        const float c = cos_ * stepCos_ - sin_ * stepSin_;
        sin_ = sin_ * stepCos_ + cos_ * stepSin_;
        cos_ = c;
        if (++sinceNormalised_ == 256) {
            const float length = std::sqrt(cos_ * cos_ + sin_ * sin_);
            cos_ /= length;
            sin_ /= length;
            sinceNormalised_ = 0;
        }
    }
    float Sin() const { return sin_; }
    float Cos() const { return cos_; }

private:
    float cos_ = 1.0f;
    float sin_ = 0.0f;
    float stepCos_ = 1.0f;
    float stepSin_ = 0.0f;
    int sinceNormalised_ = 0;
};

constexpr long kRetuneSamples = 16;   // how often a sliding frequency sets its rotation again

// Notes are written as positional brace lists, so the order of these fields matters to every
// caller; a field inserted in the middle would shift the meaning of the values after it.
struct Note {
    float start;       // seconds
    float length;      // seconds the note sounds, then it releases
    float frequency;
    float volume;
    Wave wave = Wave::Sine;
    float attack = 0.005f;
    // After this many seconds the level is down to 1/e, about 37 percent. The decay carries on
    // through the release.
    float decay = 10.0f;        // exponential decay time while held
    float release = 0.05f;
    float glideTo = 0.0f;       // end frequency for sweeps, 0 for none
    float vibrato = 0.0f;       // depth in semitones
};

void Play(Track& track, const Note& n) {
    const float total = n.length + n.release;
    const long first = static_cast<long>(std::lround(n.start * kRate));
    const long count = static_cast<long>(total * kRate);
    const long held = static_cast<long>(n.length * kRate);
    // Per-sample factors instead of exp/pow per sample: clips are made at start-up.
    const float decayStep = std::exp(-1.0f / (std::max(n.decay, 1e-4f) * kRate));
    // This ratio is multiplied in once per sample, so the pitch arrives at glideTo at the end of
    // the release, not of `length`. It moves by equal ratios: Kick's 130 to 45 Hz passes about 76
    // Hz halfway, the square root of 130 * 45. Without a glide the factor is exactly 1.
    const float glideStep = n.glideTo > 0.0f ? std::pow(n.glideTo / n.frequency, 1.0f / static_cast<float>(std::max(count, 1L))) : 1.0f;
    const float vibratoDepth = n.vibrato * 0.05776f;   // semitones to a frequency ratio, ln 2 / 12
    const float attackSamples = std::max(n.attack, 1e-4f) * kRate;
    const float releaseSamples = std::max(n.release, 1e-4f) * kRate;
    const bool sliding = glideStep != 1.0f || vibratoDepth > 0.0f;
    float decay = 1.0f;
    float frequency = n.frequency;
    Phasor tone;
    Phasor vibrato;
    vibrato.SetStep(kTwoPi * 5.5f / kRate);
    float now = frequency;
    tone.SetStep(kTwoPi * now / kRate);
    for (long i = 0; i < count; ++i) {
        float envelope = std::min(static_cast<float>(i) / attackSamples, 1.0f) * decay;
        // Scales the level the decay has reached by then, so the release starts without a step.
        if (i > held) envelope *= std::max(0.0f, 1.0f - static_cast<float>(i - held) / releaseSamples);
        if (sliding && i % kRetuneSamples == 0) {
            // The wobble goes into `now` and leaves `frequency` alone, so it swings around the
            // glide instead of building up. A vibrato of 0.6 semitones gives 0.6 * 0.05776, a
            // swing of about 3.5 percent either way.
            now = frequency * (vibratoDepth > 0.0f ? 1.0f + vibratoDepth * vibrato.Sin() : 1.0f);
            tone.SetStep(kTwoPi * now / kRate);
        }
        tone.Advance();
        vibrato.Advance();
        track.Add(first + i, Oscillator(n.wave, tone.Sin(), tone.Cos(), now) * envelope * n.volume);
        decay *= decayStep;
        frequency *= glideStep;
    }
}

// Filtered noise burst; cutoff sweeps from `fromHz` to `toHz`.
void PlayNoise(Track& track, Noise& noise, float start, float length, float volume, float fromHz, float toHz,
               float decay, bool highPass = false) {
    // The burst takes one draw per sample, so its length affects later draws from the same
    // generator while its volume does not. `decay` and `length` are divisors and must be above
    // zero.
    const long first = static_cast<long>(std::lround(start * kRate));
    const long count = static_cast<long>(length * kRate);
    float low = 0.0f;
    float a = 0.0f;
    float fade = 1.0f;
    const float fadeStep = std::exp(-1.0f / (decay * kRate));
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % kRetuneSamples == 0) {
            const float cutoff = fromHz + (toHz - fromHz) * (t / length);
            // Coefficient of a one-pole low-pass. A higher cutoff brings it nearer 1, and `low`
            // then follows the input more closely.
            a = 1.0f - std::exp(-kTwoPi * cutoff / kRate);
        }
        const float x = noise.Next();
        low += a * (x - low);
        // The high-pass output is what the low-pass took away from the input.
        const float sample = highPass ? x - low : low;
        // A 2 ms rise, the exponential fade and a linear run-out over the last 10 ms, so even a
        // burst with a slow decay ends near zero. In a 0.05 s burst the run-out starts at 0.04 s.
        const float envelope = std::min(t / 0.002f, 1.0f) * fade * std::min(1.0f, (length - t) / 0.01f);
        fade *= fadeStep;
        track.Add(first + i, sample * envelope * volume);
    }
}

void Kick(Track& track, float start, float volume) {
    Play(track, {start, 0.18f, 130.0f, volume, Wave::Sine, 0.002f, 0.12f, 0.04f, 45.0f});
}

void Normalise(std::vector<float>& samples, float peak) {
    float largest = 0.0f;
    for (float s : samples) largest = std::max(largest, std::abs(s));
    // A silent or empty buffer stays as it is, since the gain would divide by zero.
    if (largest <= 0.0f) return;
    const float gain = peak / largest;
    for (float& s : samples) s *= gain;
}

// Removes any offset so a loop's seam cannot step.
void RemoveOffset(std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples) sum += s;
    const auto mean = static_cast<float>(sum / static_cast<double>(samples.size()));
    for (float& s : samples) s -= mean;
}

// One-pole low-pass run round the loop twice, so the filter state at the seam is the
// settled one and the output wraps without a jump.
void LowPassLoop(std::vector<float>& samples, float cutoffHz) {
    const float a = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate);
    float state = 0.0f;
    // Output goes to a second buffer because both passes must read the unfiltered input. The
    // second pass overwrites the first, which serves only to settle `state`.
    std::vector<float> out(samples.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            state += a * (samples[i] - state);
            out[i] = state;
        }
    }
    samples = std::move(out);
}

// Ends of one-shot effects start and finish at silence.
void FadeEnds(std::vector<float>& samples) {
    // The first and last samples are multiplied by 0. The minimums keep the ramps inside clips
    // shorter than 44 or 441 samples.
    const std::size_t in = std::min<std::size_t>(samples.size(), 44);
    const std::size_t out = std::min<std::size_t>(samples.size(), 441);
    for (std::size_t i = 0; i < in; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// The fades come before the scaling, so a peak inside a ramp cannot leave the finished clip
// quieter than `peak`.
AudioClip Finish(const char* name, Track& track, float peak, bool loop) {
    if (loop) {
        RemoveOffset(track.samples);
    } else {
        FadeEnds(track.samples);
    }
    Normalise(track.samples, peak);
    return AudioClip(name, kSoundSampleRate, std::move(track.samples));
}

// A music loop at the loudness it should be heard at once `volume` is applied, its peaks
// kept under full scale.
AudioClip FinishMusic(const char* name, Track& track, float volume) {
    RemoveOffset(track.samples);
    double sum = 0.0;
    for (float v : track.samples) sum += static_cast<double>(v) * v;
    const auto rms = static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<std::size_t>(track.samples.size(), 1))));
    if (rms > 0.0f) {
        // The stored RMS becomes kMusicHeardRms / volume, so a volume of 0.5 stores the loop at
        // twice the heard level. `volume` must not be zero.
        for (float& v : track.samples) v *= kMusicHeardRms / volume / rms;
        float largest = 0.0f;
        for (float v : track.samples) largest = std::max(largest, std::abs(v));
        // The peak limit wins over the loudness target: a loop scaled down here plays quieter than
        // kMusicHeardRms.
        if (largest > 0.95f) Normalise(track.samples, 0.95f);
    }
    return AudioClip(name, kSoundSampleRate, std::move(track.samples));
}

// EffectSamples also gives LazySound its count, which keeps the announced and the built lengths
// equal.
Track Effect(float seconds) { return Track{std::vector<float>(EffectSamples(seconds), 0.0f), false}; }

Track Loop(const MusicLoopShape& shape) {
    return Track{std::vector<float>(static_cast<std::size_t>(shape.Samples()), 0.0f), true};
}

// Chord roots and qualities over the bars: MIDI root and the chord tones above it.
struct Chord { int root; std::array<int, 3> tones; };
// C major, G major, A minor and F major; the middle tone is 3 semitones up for minor and 4 for
// major.
constexpr std::array<Chord, 4> kProgression{{{60, {0, 4, 7}}, {67, {0, 4, 7}}, {69, {0, 3, 7}}, {65, {0, 4, 7}}}};
constexpr std::array<int, 5> kPentatonic{0, 2, 4, 7, 9};

void Melody(Track& track, Noise& noise, const MusicLoopShape& shape, float beat, int octave, float volume, Wave wave,
            float density) {
    const int steps = shape.bars * shape.beatsPerBar * 2;   // eighth notes
    for (int s = 0; s < steps; ++s) {
        // The draw stands first in the condition, so each step uses one, even where s % 4 == 0
        // makes the note certain. A density of 0.55 keeps about 55 percent of the other steps.
        if ((noise.Next() * 0.5f + 0.5f) > density && s % 4 != 0) continue;
        const int bar = s / (shape.beatsPerBar * 2);
        const Chord& chord = kProgression[static_cast<std::size_t>(bar % 4)];
        // Strong beats take a chord tone, the rest walk the pentatonic scale.
        const int pitch = s % 4 == 0 ? chord.root + chord.tones[static_cast<std::size_t>(noise.Below(3))]
                                     : 60 + kPentatonic[static_cast<std::size_t>(noise.Below(5))];
        // The note is held for 0.4 of a beat in a step of 0.5, which leaves a short gap for the
        // release.
        Play(track, {static_cast<float>(s) * beat * 0.5f, beat * 0.4f, NoteFrequency(pitch + octave * 12), volume, wave,
                     0.008f, 0.25f, 0.08f, 0.0f, 0.08f});
    }
}

}  // namespace

AudioClip MenuMusic() {
    const MusicLoopShape shape = kMenuMusicShape;
    Track track = Loop(shape);
    Noise noise(1001);
    // Seconds per beat, taken from the same shape that sized the buffer, so note times and loop
    // length share one source.
    const float beat = static_cast<float>(shape.SamplesPerBeat()) / kRate;
    const float bar = beat * static_cast<float>(shape.beatsPerBar);
    for (int b = 0; b < shape.bars; ++b) {
        const Chord& chord = kProgression[static_cast<std::size_t>(b % 4)];
        const float start = static_cast<float>(b) * bar;
        for (int tone : chord.tones) {
            // Chord tones sit an octave below the table's pitch. A release that runs past the last
            // bar wraps into the first one.
            Play(track, {start, bar * 0.95f, NoteFrequency(chord.root + tone - 12), 0.09f, Wave::Triangle, 0.08f, 3.0f, 0.3f});
        }
        for (int k = 0; k < shape.beatsPerBar; ++k) {
            Play(track, {start + static_cast<float>(k) * beat, beat * 0.5f, NoteFrequency(chord.root - 24), 0.22f,
                         Wave::Triangle, 0.005f, 0.4f, 0.08f});
            if (k % 2 == 0) Kick(track, start + static_cast<float>(k) * beat, 0.35f);
            // High-passed noise halfway between beats, as a hi-hat. These bursts draw from the
            // generator that Melody uses afterwards, so changing their length or number also
            // changes the tune.
            PlayNoise(track, noise, start + (static_cast<float>(k) + 0.5f) * beat, 0.05f, 0.08f, 6000.0f, 9000.0f, 0.02f, true);
        }
    }
    Melody(track, noise, shape, beat, 1, 0.16f, Wave::Square, 0.55f);
    return FinishMusic("MenuMusic", track, kAboveWaterMusicVolume);
}

AudioClip GameplayMusic() {
    const MusicLoopShape shape = kGameplayMusicShape;
    Track track = Loop(shape);
    Noise noise(2002);
    const float beat = static_cast<float>(shape.SamplesPerBeat()) / kRate;
    const float bar = beat * static_cast<float>(shape.beatsPerBar);
    for (int b = 0; b < shape.bars; ++b) {
        // Each chord lasts two bars here: b = 0 and 1 give the first, 2 and 3 the second, and b =
        // 8 starts over.
        const Chord& chord = kProgression[static_cast<std::size_t>((b / 2) % 4)];
        const float start = static_cast<float>(b) * bar;
        for (int tone : chord.tones) {
            for (int k = 0; k < shape.beatsPerBar * 2; ++k) {   // pulsing eighth-note chords
                Play(track, {start + static_cast<float>(k) * beat * 0.5f, beat * 0.3f, NoteFrequency(chord.root + tone - 12),
                             0.05f, Wave::Saw, 0.004f, 0.2f, 0.05f});
            }
        }
        for (int k = 0; k < shape.beatsPerBar; ++k) {
            const float at = start + static_cast<float>(k) * beat;
            // The bass alternates between the root two octaves down and the fifth above it, 7
            // semitones up, on odd k.
            Play(track, {at, beat * 0.45f, NoteFrequency(chord.root - 24 + (k % 2 == 1 ? 7 : 0)), 0.25f, Wave::Square,
                         0.004f, 0.3f, 0.05f});
            Kick(track, at, 0.45f);
            if (k % 2 == 1) PlayNoise(track, noise, at, 0.16f, 0.22f, 3000.0f, 1500.0f, 0.06f);   // snare
            PlayNoise(track, noise, at + beat * 0.5f, 0.04f, 0.1f, 7000.0f, 9000.0f, 0.015f, true);
        }
    }
    Melody(track, noise, shape, beat, 1, 0.14f, Wave::Triangle, 0.7f);
    return FinishMusic("GameplayMusic", track, kAboveWaterMusicVolume);
}

AudioClip UnderwaterMusic() {
    const MusicLoopShape shape = kUnderwaterMusicShape;
    Track track = Loop(shape);
    Noise noise(3003);
    const float beat = static_cast<float>(shape.SamplesPerBeat()) / kRate;
    const float bar = beat * static_cast<float>(shape.beatsPerBar);
    constexpr std::array<Chord, 4> deep{{{57, {0, 3, 7}}, {53, {0, 4, 7}}, {60, {0, 4, 7}}, {55, {0, 4, 7}}}};
    for (int b = 0; b < shape.bars; ++b) {
        const Chord& chord = deep[static_cast<std::size_t>(b % 4)];
        const float start = static_cast<float>(b) * bar;
        for (int tone : chord.tones) {
            // Each pad holds a full bar, with a 0.9 s attack and a 0.9 s release, so one chord
            // fades out while the next fades in. The last release wraps round and does the same at
            // the seam.
            Play(track, {start, bar, NoteFrequency(chord.root + tone - 12), 0.12f, Wave::Triangle, 0.9f, 6.0f, 0.9f, 0.0f, 0.05f});
        }
        Play(track, {start, bar * 0.9f, NoteFrequency(chord.root - 24), 0.25f, Wave::Sine, 0.3f, 4.0f, 0.5f});
        // Bubbles: short rising blips at seeded moments.
        for (int k = 0; k < 5; ++k) {
            const float at = start + (noise.Next() * 0.5f + 0.5f) * bar;
            const float f = 500.0f + 500.0f * (noise.Next() * 0.5f + 0.5f);
            // The pitch rises to 2.2 times its start, for example 500 to 1100 Hz, within 0.07 s.
            Play(track, {at, 0.05f, f, 0.08f, Wave::Sine, 0.003f, 0.04f, 0.02f, f * 2.2f});
        }
        // Slow plucks, echoing.
        for (int k = 0; k < shape.beatsPerBar; k += 2) {
            const int pitch = chord.root + kPentatonic[static_cast<std::size_t>(noise.Below(5))] + 12;
            for (int echo = 0; echo < 3; ++echo) {
                // Repeats come 0.75 of a beat apart at volumes 0.1, 0.033 and 0.02.
                Play(track, {start + static_cast<float>(k) * beat + static_cast<float>(echo) * beat * 0.75f, 0.3f,
                             NoteFrequency(pitch), 0.1f / static_cast<float>(1 + echo * 2), Wave::Triangle, 0.01f, 0.5f, 0.2f});
            }
        }
    }
    // Must run before FinishMusic, which measures loudness; filtering afterwards would make the
    // loop quieter than intended.
    LowPassLoop(track.samples, 900.0f);   // heard through water
    return FinishMusic("UnderwaterMusic", track, kUnderwaterMusicVolume);
}

AudioClip ButtonClickSound() {
    Track track = Effect(kButtonClickSeconds);
    Play(track, {0.0f, 0.03f, 1400.0f, 0.6f, Wave::Sine, 0.001f, 0.02f, 0.02f, 900.0f});
    return Finish("ButtonClick", track, 0.6f, false);
}

AudioClip WaterSplashSound() {
    Track track = Effect(kWaterSplashSeconds);
    Noise noise(4004);
    PlayNoise(track, noise, 0.0f, 0.85f, 0.9f, 4000.0f, 600.0f, 0.22f);
    for (int k = 0; k < 9; ++k) {
        const float at = 0.05f + (noise.Next() * 0.5f + 0.5f) * 0.5f;
        const float f = 700.0f + 900.0f * (noise.Next() * 0.5f + 0.5f);
        // Droplets start between 0.05 and 0.55 s, over the fading noise, and each rises to 1.8
        // times its starting pitch.
        Play(track, {at, 0.04f, f, 0.2f, Wave::Sine, 0.002f, 0.03f, 0.02f, f * 1.8f});
    }
    return Finish("WaterSplash", track, 0.9f, false);
}

AudioClip EatSound() {
    Track track = Effect(kEatSeconds);
    Noise noise(5005);
    // Two bites. The first is over by 0.09 s, so there is a short silence before the second at
    // 0.16 s.
    for (float at : {0.0f, 0.16f}) {
        PlayNoise(track, noise, at, 0.09f, 0.6f, 1800.0f, 500.0f, 0.04f);
        Play(track, {at, 0.06f, 220.0f, 0.5f, Wave::Square, 0.002f, 0.05f, 0.03f, 120.0f});
    }
    return Finish("Eat", track, 0.8f, false);
}

AudioClip DamageSound() {
    Track track = Effect(kDamageSeconds);
    Noise noise(6006);
    Play(track, {0.0f, 0.35f, 330.0f, 0.6f, Wave::Saw, 0.003f, 0.3f, 0.08f, 110.0f, 0.6f});
    PlayNoise(track, noise, 0.0f, 0.15f, 0.4f, 2500.0f, 800.0f, 0.05f);
    return Finish("Damage", track, 0.85f, false);
}

AudioClip BallKickSound() {
    Track track = Effect(kBallKickSeconds);
    Noise noise(7007);
    Kick(track, 0.0f, 0.9f);
    PlayNoise(track, noise, 0.0f, 0.03f, 0.5f, 5000.0f, 3000.0f, 0.01f);
    return Finish("BallKick", track, 0.9f, false);
}

AudioClip BowlingSound() {
    Track track = Effect(kBowlingSeconds);
    Noise noise(8008);
    PlayNoise(track, noise, 0.0f, 0.6f, 0.35f, 250.0f, 400.0f, 0.5f);   // the roll
    // Pins: hollow wooden clacks in a tumbling cluster.
    for (int k = 0; k < 10; ++k) {
        // The jitter of up to 0.05 s is smaller than the 0.06 s spacing, so the clacks stay in
        // order. The last one starts by 1.14 s.
        const float at = 0.55f + 0.06f * static_cast<float>(k) + 0.05f * (noise.Next() * 0.5f + 0.5f);
        const float f = 800.0f + 500.0f * (noise.Next() * 0.5f + 0.5f);
        Play(track, {at, 0.05f, f, 0.35f, Wave::Triangle, 0.001f, 0.04f, 0.05f});
        // An overtone at 2.7 times the pitch is not a whole multiple, which makes the clack sound
        // like a struck object more than a musical note.
        Play(track, {at, 0.05f, f * 2.7f, 0.12f, Wave::Sine, 0.001f, 0.03f, 0.03f});
        PlayNoise(track, noise, at, 0.05f, 0.25f, 3000.0f, 1500.0f, 0.015f);
    }
    return Finish("Bowling", track, 0.9f, false);
}

AudioClip HealSound() {
    Track track = Effect(kHealSeconds);
    const int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) {
        // Notes start 0.09 s apart but last 0.6 s with their release, so the C major arpeggio
        // piles up into a chord.
        Play(track, {0.09f * static_cast<float>(i), 0.3f, NoteFrequency(notes[i]), 0.35f, Wave::Sine, 0.01f, 0.4f, 0.3f,
                     0.0f, 0.15f});
        Play(track, {0.09f * static_cast<float>(i), 0.3f, NoteFrequency(notes[i] + 12), 0.1f, Wave::Sine, 0.01f, 0.3f, 0.3f});
    }
    return Finish("Heal", track, 0.8f, false);
}

AudioClip CoinSound() {
    Track track = Effect(kCoinSeconds);
    Play(track, {0.0f, 0.07f, NoteFrequency(83), 0.45f, Wave::Square, 0.002f, 0.3f, 0.02f});
    // Starts just as the first note begins its 0.02 s release, so the two pitches join without a
    // gap.
    Play(track, {0.07f, 0.22f, NoteFrequency(88), 0.45f, Wave::Square, 0.002f, 0.15f, 0.08f});
    return Finish("Coin", track, 0.75f, false);
}

AudioClip LevelCompleteSound() {
    Track track = Effect(kLevelCompleteSeconds);
    // Brassy arpeggio up to a held major chord.
    const int run[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) {
        Play(track, {0.14f * static_cast<float>(i), 0.12f, NoteFrequency(run[i]), 0.3f, Wave::Saw, 0.01f, 0.5f, 0.05f});
    }
    for (int tone : {72, 76, 79, 84}) {
        // The last note of the run ends at 0.42 + 0.12 + 0.05 = 0.59 s, just before this chord.
        // The chord rings until 2.3 s, or until the buffer ends if that comes first.
        Play(track, {0.6f, 1.2f, NoteFrequency(tone), 0.2f, Wave::Saw, 0.03f, 1.5f, 0.5f, 0.0f, 0.12f});
    }
    Play(track, {0.6f, 1.2f, NoteFrequency(48), 0.3f, Wave::Triangle, 0.02f, 1.5f, 0.5f});
    return Finish("LevelComplete", track, 0.85f, false);
}

AudioClip GameOverSound() {
    Track track = Effect(kGameOverSeconds);
    const int fall[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) {
        Play(track, {0.32f * static_cast<float>(i), 0.28f, NoteFrequency(fall[i]), 0.35f, Wave::Triangle, 0.01f, 0.6f, 0.05f});
    }
    // The last note sags two semitones, from 64 to 62, over 0.9 s including its release, with a
    // slow wobble.
    Play(track, {0.96f, 0.7f, NoteFrequency(64), 0.35f, Wave::Triangle, 0.01f, 1.0f, 0.2f, NoteFrequency(62), 0.3f});
    Play(track, {0.96f, 0.7f, NoteFrequency(40), 0.3f, Wave::Sine, 0.02f, 1.0f, 0.2f});
    return Finish("GameOver", track, 0.8f, false);
}

AudioClipPtr LazySound(Sound sound) {
    struct Entry { const char* name; std::size_t samples; AudioClip (*make)(); };
    // Indexed by the numeric value of Sound, so the rows must stay in the order of that enum. Each
    // row's name and sample count must also match what its maker function produces.
    static const Entry kEntries[] = {
        {"MenuMusic", static_cast<std::size_t>(kMenuMusicShape.Samples()), &MenuMusic},
        {"GameplayMusic", static_cast<std::size_t>(kGameplayMusicShape.Samples()), &GameplayMusic},
        {"UnderwaterMusic", static_cast<std::size_t>(kUnderwaterMusicShape.Samples()), &UnderwaterMusic},
        {"ButtonClick", EffectSamples(kButtonClickSeconds), &ButtonClickSound},
        {"WaterSplash", EffectSamples(kWaterSplashSeconds), &WaterSplashSound},
        {"Eat", EffectSamples(kEatSeconds), &EatSound},
        {"Damage", EffectSamples(kDamageSeconds), &DamageSound},
        {"BallKick", EffectSamples(kBallKickSeconds), &BallKickSound},
        {"Bowling", EffectSamples(kBowlingSeconds), &BowlingSound},
        {"Heal", EffectSamples(kHealSeconds), &HealSound},
        {"Coin", EffectSamples(kCoinSeconds), &CoinSound},
        {"LevelComplete", EffectSamples(kLevelCompleteSeconds), &LevelCompleteSound},
        {"GameOver", EffectSamples(kGameOverSeconds), &GameOverSound},
    };
    // There is no range check, so `sound` must have a row in the table.
    const Entry& e = kEntries[static_cast<std::size_t>(sound)];
    auto make = e.make;
    // AudioClip gets the sample count and a function that builds the samples. The lambda holds its
    // own copy of the function pointer and so keeps no reference to local variables.
    return std::make_shared<const AudioClip>(e.name, kSoundSampleRate, e.samples,
                                             [make] { return make().TakeSamples(); });
}

}  // namespace dp::game
