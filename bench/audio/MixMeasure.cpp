// Loudness of a recorded mix: signed 16-bit mono samples as SDL's disk audio driver writes
// them. For the whole recording and for each named stretch (read from a file of lines
// "NAME START_SECONDS END_SECONDS") it prints the RMS level, the peak, the loudest window
// of 0.75 s and the number of samples at full scale (the ones a clipping mix flattens).
//   dp_mix_measure RECORDING.raw RATE [STRETCHES]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Decodes the whole recording into memory once, then runs one measurement over the full range and
// again over each usable stretch line, printing a row per range. Levels stay linear while they are
// summed and become decibels only at the end, where a level of zero is shown as -120 dB. Stretch
// times turn into sample indices by multiplying with RATE, so a wrong rate moves every stretch and
// also changes the window length.
double Db(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -120.0; }

struct Loudness {
    double rmsDb = -120.0;
    double peakDb = -120.0;
    double loudestWindowDb = -120.0;
    long fullScale = 0;
};

// Measures the half-open range [from, to). The end is clipped to the recording, and an empty range
// returns the defaults: -120 dB levels and no full-scale samples.
Loudness Measure(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, std::size_t window) {
    Loudness out;
    to = std::min(to, s.size());
    if (from >= to) return out;
    double sum = 0.0, peak = 0.0, windowSum = 0.0, loudest = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        const double v = s[i] / 32768.0;
        sum += v * v;
        peak = std::max(peak, std::abs(v));
        // Both -32767 and -32768 count, so a mixer that clamps symmetrically is caught as well as
        // one that uses the full negative range.
        if (s[i] >= 32767 || s[i] <= -32767) ++out.fullScale;
        windowSum += v * v;
        // Keeps a running sum instead of re-adding every window. With from 0 and a window of 3, i
        // = 3 adds s[3] and drops s[0], leaving samples 1 to 3.
        if (i - from >= window) {
            const double old = s[i - window] / 32768.0;
            windowSum -= old * old;
        }
        // Windows still filling are skipped, except at the last sample, so a range shorter than
        // the window is averaged over its own length: 2 samples with a window of 3 divide by 2.
        if (i - from + 1 >= window || i + 1 == to)
            loudest = std::max(loudest, windowSum / static_cast<double>(std::min(window, i - from + 1)));
    }
    out.rmsDb = Db(std::sqrt(sum / static_cast<double>(to - from)));
    out.peakDb = Db(peak);
    out.loudestWindowDb = Db(std::sqrt(loudest));
    return out;
}

void Print(const std::string& name, double start, double end, const Loudness& l) {
    std::printf("%-28s %8.2f %8.2f  rms %7.2f dB  peak %7.2f dB  loudest-0.75s %7.2f dB  full-scale %ld\n", name.c_str(),
                start, end, l.rmsDb, l.peakDb, l.loudestWindowDb, l.fullScale);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: dp_mix_measure RECORDING.raw RATE [STRETCHES]\n");
        return 2;
    }
    std::ifstream raw(argv[1], std::ios::binary);
    if (!raw) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    // Low byte first: 0x34 0x12 gives 0x1234. The unsigned char casts stop a negative char from
    // spreading its sign into the high byte. An odd trailing byte is dropped by the division
    // above.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i])) |
                                               static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    const double rate = std::atof(argv[2]);
    if (rate <= 0.0) {
        std::fprintf(stderr, "bad rate %s\n", argv[2]);
        return 2;
    }
    const auto window = static_cast<std::size_t>(rate * 0.75);
    const double seconds = static_cast<double>(samples.size()) / rate;
    Print("whole run", 0.0, seconds, Measure(samples, 0, samples.size(), window));
    if (argc > 3) {
        std::ifstream list(argv[3]);
        std::string line;
        while (std::getline(list, line)) {
            std::istringstream in(line);
            std::string name;
            double start = 0.0, end = 0.0;
            // Malformed lines and stretches that don't end after they start are skipped without a
            // message.
            if (!(in >> name >> start >> end) || end <= start) continue;
            Print(name, start, end,
                  Measure(samples, static_cast<std::size_t>(std::max(0.0, start) * rate),
                          static_cast<std::size_t>(end * rate), window));
        }
    }
    return 0;
}
