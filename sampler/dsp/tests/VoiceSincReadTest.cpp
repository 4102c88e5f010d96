// The transposed read measured on pure tones: whatever copy and kernel an increment takes, a tone
// in the pass band comes out at its transposed frequency and level with next to nothing else,
// each channel with its own tone.

#include "sampler/dsp/tests/VoiceRig.h"

#include <cmath>
#include <vector>

namespace qv::sampler
{
namespace
{
using namespace voicetest;

struct Fit
{
    double amplitude = 0.0;
    double residualDb = 0.0; // what is left once the tone is taken out, relative to the tone
};

/** Least-squares fit of a sine and cosine at hz over [from, to), and the remainder. */
Fit fitTone (const std::vector<float>& x, double hz, int from, int to)
{
    double ss = 0.0, sc = 0.0, cc = 0.0, xs = 0.0, xc = 0.0;
    for (int i = from; i < to; ++i)
    {
        const double s = std::sin (twoPi * hz * i / rate), c = std::cos (twoPi * hz * i / rate);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        xs += x[(size_t) i] * s;
        xc += x[(size_t) i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
    double rest = 0.0;
    for (int i = from; i < to; ++i)
    {
        const double e = x[(size_t) i] - a * std::sin (twoPi * hz * i / rate) - b * std::cos (twoPi * hz * i / rate);
        rest += e * e;
    }
    Fit f;
    f.amplitude = std::sqrt (a * a + b * b);
    f.residualDb = dB (std::sqrt (rest / (to - from)) / (f.amplitude / std::sqrt (2.0)));
    return f;
}

TEST (VoiceSincRead, TransposedTonesComeOutCleanOnEveryCopyAndKernel)
{
    // Increments on the full-rate sample, on the half- and quarter-rate copies, and past the
    // last copy (where the kernel narrows further); the tones land between 1 and 9 kHz.
    struct Case
    {
        int semitones;
        double leftHz; // the right channel's tone is 1.25 times this
        bool stereo;
    };
    const Case cases[] = {
        { 1, 1000.0, true }, { 7, 2500.0, true },  { 11, 4000.0, true }, { 12, 3000.0, true },
        { 19, 900.0, true }, { 30, 700.0, true },  { 66, 100.0, true },  { 5, 5000.0, false },
        { 23, 1500.0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.semitones << " semitones up, " << c.leftHz << " Hz, "
                                         << (c.stereo ? "stereo" : "mono"));
        const double ratio = std::exp2 (c.semitones / 12.0);
        const auto sound = makeSound (
            std::max (3.0, 0.45 * ratio), // long enough for 0.4 s at the increment
            [&] (double t) { return 0.5f * (float) std::sin (twoPi * c.leftHz * t); }, c.stereo ? 2 : 1);
        if (c.stereo)
            for (int i = 0; i < sound->getNumFrames(); ++i)
                sound->audio.setSample (1, i, 0.5f * (float) std::sin (twoPi * 1.25 * c.leftHz * i / rate));
        sound->buildLevels();
        ASSERT_EQ (sound->levels.size(), 4u);

        Rig rig;
        rig.publish ({ zoneOf (sound, 1) });
        rig.engine.noteOn (rig.params, 60 + c.semitones, 1.0f);
        const auto out = rig.render (19200);
        const auto left = fitTone (out.left, c.leftHz * ratio, 2400, 19200);
        const auto right = fitTone (out.right, (c.stereo ? 1.25 : 1.0) * c.leftHz * ratio, 2400, 19200);
        for (const auto& f : { left, right })
        {
            EXPECT_NEAR (dB (f.amplitude / 0.5), 0.0, 0.1);
            EXPECT_LT (f.residualDb, -80.0);
        }
        RecordProperty ("residualDb" + std::to_string (c.semitones), juce::String (std::max (left.residualDb, right.residualDb), 1).toStdString());
    }
}
} // namespace
} // namespace qv::sampler
