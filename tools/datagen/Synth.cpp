/*
 * Turns a sound entry into 16-bit samples by adding sine partials and noise. Synthesize picks a
 * generator by the entry's kind; the generator mixes in double precision, and ToSample rounds to
 * integers only when the finished buffer is copied into a Pcm. Music goes into a stereo buffer
 * longer than the loop so that ringing notes can be folded back to the start, while the effects
 * fill a mono buffer of the entry's length. The oscillators all run through Sine, ringing levels
 * are multiplied by a DecayFactor once per sample, and noise is seeded from the sound's name, so
 * no state carries over from one call to the next.
 */
#include "tools/datagen/Synth.h"

#include "tools/datagen/PictureList.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A deterministic noise source in -1..1.
class Noise {
public:
    // Setting the lowest bit makes the state start odd; seeds that differ only in that bit, such
    // as 6 and 7, give the same sequence.
    explicit Noise(uint32_t seed) : m_State(seed | 1) {}
    double Next()
    {
        // The 32-bit state wraps on overflow by design. The low byte is dropped because the low
        // bits of such a generator repeat after short periods; the upper 24 bits divided by 2^23
        // give 0 up to just under 2, so the result reaches -1 but never quite 1.
        m_State = m_State * 1664525u + 1013904223u;
        return (double(m_State >> 8) / double(1 << 23)) - 1.0;
    }

private:
    uint32_t m_State;
};

// A decay by a factor per sample: 1/e after about tau seconds.
double DecayFactor(double tau)
{
    return 1.0 - 1.0 / (tau * kRate);
}

// Rounds to the nearest step and saturates instead of wrapping: 0.5 becomes 16384, and 1.7 becomes
// 32767 just as 1.0 does.
int16_t ToSample(double value)
{
    const double scaled = std::floor(std::clamp(value, -1.0, 1.0) * 32767.0 + 0.5);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

// A plucked note added into a stereo buffer: attack of 5 ms, then an
// exponential decay; harmonic adds that much of the given overtone.
void Pluck(std::vector<double>& left, std::vector<double>& right, size_t start, double frequency, double amplitude,
    double tau, double pan, int32_t overtone, double harmonic)
{
    // The integer division gives 220 samples. The level is held until the attack is over, so the
    // note reaches its full amplitude before it starts to decay.
    const size_t attack = kRate / 200;
    // The note is cut after six time constants, when about 0.25 % of it is left, or at the
    // buffer's end if that comes first; a start past the end gives length 0. Both buffers must
    // have the same size, since only the left one is measured.
    const size_t length = std::min(left.size() - std::min(start, left.size()), size_t(tau * 6 * kRate));
    const double decay = DecayFactor(tau);
    double level = 1.0;
    for (size_t i = 0; i < length; ++i) {
        const double t = double(i) / kRate;
        const double envelope = (i < attack ? double(i) / attack : 1.0) * level;
        const double v = amplitude * envelope * (Sine(frequency * t) + harmonic * Sine(frequency * overtone * t));
        left[start + i] += v * (1.0 - pan);
        right[start + i] += v * pan;
        if (i >= attack)
            level *= decay;
    }
}

// Builds a loop of whole bars in four-four time, one chord per bar, starting again with the first
// chord when the list runs out. It needs at least one parameter that is a valid chord name,
// because the list is indexed modulo its size and the root is read without a check.
Pcm Chords(const SoundEntry& sound)
{
    std::vector<std::string> chords;
    int32_t tempo = 90;
    for (const std::string& p : sound.parameters)
        if (p.rfind("tempo=", 0) == 0)
            tempo = std::stoi(p.substr(6));
        else
            chords.push_back(p);
    const double beat = 60.0 / tempo;
    // Rounds the wanted length to whole bars, with one bar as the minimum, so the music may be
    // longer or shorter than the entry says. For 10 s at 90 BPM a bar is 2.667 s, 3.75 bars round
    // to 4, and the loop has 16 beats or 470400 frames.
    const int32_t beats = std::max(4, int32_t(std::floor(sound.seconds / beat / 4 + 0.5)) * 4);
    const size_t loopFrames = size_t(std::floor(beats * beat * kRate + 0.5));
    // Room for whatever still sounds after the last bar. The longest note, the bass, lasts 0.45 *
    // 6 = 2.7 s. The pad's fade-out and the hat write without a bounds check and rely on this
    // space.
    const size_t tail = kRate * 3;
    std::vector<double> left(loopFrames + tail), right(loopFrames + tail);
    Noise noise(NameHash(sound.name));
    static const int32_t kArpeggio[] = {0, 1, 2, 1, 0, 1, 2, 3};

    for (int32_t bar = 0; bar < beats / 4; ++bar) {
        const std::string& chord = chords[size_t(bar) % chords.size()];
        const std::vector<double> pad = ChordFrequencies(chord, 4);
        const std::vector<double> high = ChordFrequencies(chord, 5);
        const double root = ChordFrequencies(chord, 2)[0];
        // Computed from the bar number rather than by adding up barFrames, so rounding errors do
        // not build up over the loop.
        const size_t barStart = size_t(std::floor(bar * 4 * beat * kRate + 0.5));
        const size_t barFrames = size_t(std::floor(4 * beat * kRate + 0.5));
        // Pad: each chord tone as two slightly detuned sines, faded in and
        // out over the bar.
        const size_t fadeIn = kRate * 15 / 100, fadeOut = kRate / 4;
        // Runs a quarter of a second into the next bar, so the old chord fades out while the new
        // one fades in.
        for (size_t i = 0; i < barFrames + fadeOut; ++i) {
            // Time counts from the start of the loop, not of the bar, so a tone shared by two
            // neighbouring bars keeps its phase through the crossfade.
            const double t = double(barStart + i) / kRate;
            double envelope = i < fadeIn ? double(i) / fadeIn : 1.0;
            if (i >= barFrames)
                envelope *= 1.0 - double(i - barFrames) / fadeOut;
            double v = 0;
            for (double f : pad)
                v += Sine(f * 0.9985 * t) + Sine(f * 1.0015 * t);
            v *= 0.045 * envelope;
            left[barStart + i] += v;
            right[barStart + i] += v;
        }
        // Bass on beats 1 and 3; arpeggio on every eighth; a soft hat on the
        // off-beats.
        for (int32_t b = 0; b < 4; b += 2)
            Pluck(left, right, barStart + size_t(std::floor(b * beat * kRate + 0.5)), root, 0.20, 0.45, 0.5, 2, 0.3);
        for (int32_t e = 0; e < 8; ++e) {
            const size_t start = barStart + size_t(std::floor(e * beat / 2 * kRate + 0.5));
            // Step 3 of the pattern is the seventh of a four-note chord; for a triad 3 % 3 = 0
            // brings it back to the root.
            const double f = high[size_t(kArpeggio[e]) % high.size()];
            Pluck(left, right, start, f, 0.085, 0.22, e % 2 ? 0.62 : 0.38, 3, 0.25);
            if (e % 2) {
                double level = 1.0, last = 0;
                const double decay = DecayFactor(0.018);
                for (size_t i = 0; i < size_t(kRate / 10); ++i) {
                    const double n = noise.Next();
                    // The difference between successive noise values suppresses the low
                    // frequencies and leaves a hiss. The noise source lives outside the bar loop,
                    // so it runs on from one hat to the next.
                    const double v = 0.035 * level * (n - last);
                    last = n;
                    left[start + i] += v;
                    right[start + i] += v;
                    level *= decay;
                }
            }
        }
    }
    // The tail past the loop's end sounds again at its start, so that the
    // loop has no seam.
    for (size_t i = 0; i < tail; ++i) {
        left[i] += left[loopFrames + i];
        right[i] += right[loopFrames + i];
    }
    Pcm pcm;
    pcm.rate = kRate;
    pcm.channels = 2;
    pcm.samples.reserve(loopFrames * 2);
    for (size_t i = 0; i < loopFrames; ++i) {
        // The mix is doubled here, so sums beyond 0.5 in either direction saturate in ToSample.
        pcm.samples.push_back(ToSample(left[i] * 2.0));
        pcm.samples.push_back(ToSample(right[i] * 2.0));
    }
    return pcm;
}

Pcm Mono(const std::vector<double>& values)
{
    Pcm pcm;
    pcm.rate = kRate;
    pcm.channels = 1;
    pcm.samples.reserve(values.size());
    for (double v : values)
        pcm.samples.push_back(ToSample(v));
    return pcm;
}

// Adds four partials, the upper two at non-integer ratios, which gives the metallic colour. The
// amplitudes sum to 0.91, so the result stays below full scale. The first parameter must be
// present, as it is read without a check.
Pcm Chime(const SoundEntry& sound)
{
    const double f = NoteFrequency(sound.parameters[0]);
    const size_t frames = size_t(sound.seconds * kRate);
    static const double kRatio[] = {1.0, 2.0, 2.76, 5.40};
    static const double kAmplitude[] = {0.45, 0.22, 0.16, 0.08};
    static const double kTau[] = {0.30, 0.18, 0.12, 0.06};
    std::vector<double> out(frames);
    const size_t attack = kRate / 500;
    for (size_t p = 0; p < 4; ++p) {
        // Decay times scale with the sound's length: a chime of 1 s gets 0.60, 0.36, 0.24 and 0.12
        // s, so the higher partials die away first.
        const double decay = DecayFactor(kTau[p] * sound.seconds * 2);
        double level = 1.0;
        for (size_t i = 0; i < frames; ++i) {
            const double envelope = (i < attack ? double(i) / attack : 1.0) * level;
            out[i] += kAmplitude[p] * envelope * Sine(f * kRatio[p] * double(i) / kRate);
            level *= decay;
        }
    }
    // A short fade to silence at the very end.
    const size_t fade = std::min(frames, size_t(kRate / 100));
    // Counts backwards from the last sample, which is multiplied by 0. With no frames, fade is 0
    // and nothing is touched.
    for (size_t i = 0; i < fade; ++i)
        out[frames - 1 - i] *= double(i) / fade;
    return Mono(out);
}

// Noise with a 4 ms decay gives the hard edge, and an 1800 Hz tone with a 10 ms decay gives the
// body. Together they peak at 0.75 at most.
Pcm Click(const SoundEntry& sound)
{
    const size_t frames = size_t(sound.seconds * kRate);
    std::vector<double> out(frames);
    Noise noise(NameHash(sound.name));
    const double noiseDecay = DecayFactor(0.004), toneDecay = DecayFactor(0.010);
    double noiseLevel = 1.0, toneLevel = 1.0;
    for (size_t i = 0; i < frames; ++i) {
        out[i] = 0.35 * noiseLevel * noise.Next() + 0.4 * toneLevel * Sine(1800.0 * double(i) / kRate);
        noiseLevel *= noiseDecay;
        toneLevel *= toneDecay;
    }
    return Mono(out);
}

Pcm Swell(const SoundEntry& sound)
{
    const size_t frames = size_t(sound.seconds * kRate);
    std::vector<double> out(frames);
    Noise noise(NameHash(sound.name));
    double low = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / double(std::max<size_t>(frames, 1));
        const double cutoff = 0.01 + 0.15 * t;
        // A one-pole low-pass: low moves towards the noise by the share cutoff each sample. The
        // share grows from 0.01 to 0.16, so the rush gets brighter as it goes on.
        low += cutoff * (noise.Next() - low);
        // Half a turn of the sine: 0 at the start, 1 in the middle (t = 0.5). Squaring it below
        // makes both ends softer.
        const double envelope = Sine(0.5 * t); // rises and falls over the sound
        out[i] = 1.6 * envelope * envelope * low;
    }
    return Mono(out);
}

} // namespace

double Sine(double turns)
{
    // Reduces the phase to -0.5 up to 0.5 turns, then folds it into a quarter turn either side of
    // zero, where the series is accurate. For 1.4 turns, x is 0.4, t is 0.8 pi, and the fold gives
    // 0.2 pi, which has the same sine.
    double x = turns - std::floor(turns);
    if (x >= 0.5)
        x -= 1.0;
    double t = x * 2.0 * kPi;
    if (t > kPi / 2)
        t = kPi - t;
    else if (t < -kPi / 2)
        t = -kPi - t;
    const double t2 = t * t;
    // The Taylor series of the sine up to the 13th power, nested so that each factor divides by
    // the next two numbers of the factorial (6 = 2 * 3, 20 = 4 * 5).
    return t * (1 - t2 / 6 * (1 - t2 / 20 * (1 - t2 / 42 * (1 - t2 / 72 * (1 - t2 / 110 * (1 - t2 / 156))))));
}

Pcm Synthesize(const SoundEntry& sound)
{
    if (sound.kind == "chords")
        return Chords(sound);
    if (sound.kind == "chime")
        return Chime(sound);
    if (sound.kind == "click")
        return Click(sound);
    // Every kind not matched above ends here, so a voice has to be handled before the call, as
    // RunSound does.
    return Swell(sound);
}
