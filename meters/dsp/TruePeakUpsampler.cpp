#include "meters/dsp/TruePeakUpsampler.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace qv::meters
{
void TruePeakUpsampler::prepare()
{
    oversampler.prepare (2, chunk, /* maxQuality */ true, /* integerLatency */ false);
}

float TruePeakUpsampler::process (int channel, const float* input, int n) noexcept
{
    float highest = 0.0f;
    for (int done = 0; done < n;)
    {
        const int run = std::min (chunk, n - done);
        const float* up = oversampler.processUp (channel, input + done, run);
        const auto range = juce::FloatVectorOperations::findMinAndMax (up, 4 * run);
        highest = std::max ({ highest, -range.getStart(), range.getEnd() });
        done += run;
    }
    return highest;
}

void TruePeakUpsampler::processInto (int channel, const float* input, int n, float* out) noexcept
{
    for (int done = 0; done < n;)
    {
        const int run = std::min (chunk, n - done);
        const float* up = oversampler.processUp (channel, input + done, run);
        std::copy (up, up + 4 * run, out + 4 * done);
        done += run;
    }
}
} // namespace qv::meters
