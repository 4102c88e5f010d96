/*
 * Turns times, frequencies and amounts into per-sample coefficients and gains. The results hold
 * only for the inputs they came from, so derive() has to run again after the sample rate, the
 * model, lowShelf or another input changes.
 */
#include "kick/engine/KickParams.h"

#include "kick/engine/KickModel.h"

#include <algorithm>
#include <cmath>

namespace kick
{
void KickParams::derive() noexcept
{
    const double sr = sampleRate;
    glideCoef = glideMs < 1.0f ? 1.0f : (float) (1.0 - std::exp (-1.0 / (glideMs * 0.001 * sr / 3.0)));
    smoothCoef = (float) (1.0 - std::exp (-1.0 / (sr * 0.002)));
    // exp (-6.9) is about 0.001, so the release falls by 60 dB in releaseMs.
    releaseFactor = (float) std::exp (-6.9 / (std::max (releaseMs, 5.0f) * 0.001 * sr));

    const double fc = std::min (0.4 * sr, std::max (150.0, (3.5 - 2.5 * round) * topToneHz));
    topLowpassCoef = (float) (1.0 - std::exp (-2.0 * 3.14159265358979323846 * fc / sr));

    const float shape = modelRow (model).shape;
    shapeNorm = shape > 0.0f ? std::tanh (shape) : 1.0f;
    driveNorm = std::tanh (4.0f * drive + 1.0f);
    topShelfGain = lowShelf.powerAt (1.5 * topToneHz);
}
} // namespace kick
