/*
 * Turns the plain parameters into the coefficients and reciprocals that the voices multiply by on
 * each sample. Sample rate, shelf and plain fields must be set first, as the results stay as they
 * were until the next call.
 */
#include "kick/dsp/FastMath.h"
#include "kick/dsp/KickParams.h"

#include "kick/dsp/KickModel.h"

#include <algorithm>
#include <cmath>

namespace qv::kick
{
void KickParams::derive() noexcept
{
    const double sr = sampleRate;
    // Three time constants fit into glideMs: 60 ms gives 20 ms each, so about 95% of the move is
    // done by then.
    glideCoef = glideMs < 1.0f ? 1.0f : (float) (1.0 - std::exp (-1.0 / (glideMs * 0.001 * sr / 3.0)));
    smoothCoef = (float) (1.0 - std::exp (-1.0 / (sr * 0.002)));
    releaseFactor = (float) std::exp (-6.9 / (std::max (releaseMs, 5.0f) * 0.001 * sr));

    const double fc = std::min (0.4 * sr, std::max (150.0, (3.5 - 2.5 * round) * topToneHz));
    topLowpassCoef = (float) (1.0 - std::exp (-2.0 * 3.14159265358979323846 * fc / sr));

    const auto& row = modelRow (model);
    // An unshaped row gets 1 here, so the reciprocal below never divides by zero.
    shapeNorm = row.shape > 0.0f ? tanhFast (row.shape) : 1.0f;
    driveNorm = tanhFast (4.0f * drive + 1.0f);
    topShelfGain = lowShelf.at (1.5 * topToneHz);

    msPerSample = 1000.0 / sr;
    inverseRate = 1.0 / sr;
    inverseDropTau = 1.0f / std::max (row.dropTimeScale * dropTimeMs, 0.5f);
    inverseSagTau = 1.0f / std::max (0.5f * decayMs, 20.0f);
    inverseDecay = 1.0f / std::max (decayMs, 10.0f);
    inverseTopDecay = 1.0f / std::max (topDecayMs, 1.0f);
    inverseShapeNorm = 1.0f / shapeNorm;
    inverseDriveNorm = 1.0f / driveNorm;
}
} // namespace qv::kick
