/*
 * Checks the transfer curves against worked points, numerical slopes and sweeps. The knee is
 * tested at its joins and with k outside its range, and the prepared knee is held to the plain one
 * over the same inputs. The density curve and the knee's start follow, with their end points and
 * limits.
 */
#include "clipper/dsp/ClipCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::clipper
{
namespace
{
// Central difference over 0.001 to either side: at 0 it spans both signs, and at 0.999 its upper
// point is 1, where densityCurve starts to clamp.
float slope (float (*f) (float), float x) { return (f (x + 1.0e-3f) - f (x - 1.0e-3f)) / 2.0e-3f; }
} // namespace

TEST (ClipCurves, SoftKneeLeavesTheIdentityAtKAndReachesFullScaleAtTwoMinusK)
{
    struct Case
    {
        float k, x, expected;
    };
    const Case cases[] = {
        { 0.5f, 0.3f, 0.3f },            // below the knee: untouched
        { 0.5f, 0.5f, 0.5f },            // at the knee
        { 0.5f, 1.0f, 1.0f - 0.25f / 2.0f }, // inside: a - (a - k)^2 / (4 (1 - k))
        { 0.5f, 1.5f, 1.0f },            // at 2 - k
        { 0.5f, 7.0f, 1.0f },            // beyond
        { 0.5f, -1.0f, -0.875f },        // odd
        { 2.0f, 1.0f, 1.0f - 0.000001f / 0.004f }, // k clamps to 0.999
        { -1.0f, 0.5f, 0.5f - 0.25f / 4.0f },      // k clamps to 0
    };
    for (const auto& c : cases)
        EXPECT_NEAR (clipper::softKnee (c.x, c.k), c.expected, 1.0e-6f) << "k " << c.k << " x " << c.x;

    // Smooth at both joins: slope 1 at k, slope 0 at 2 - k.
    for (float k : { 0.5f, 0.8f, 0.98f })
    {
        const float d = 1.0e-4f;
        EXPECT_NEAR ((clipper::softKnee (k + d, k) - clipper::softKnee (k - d, k)) / (2 * d), 1.0f, 2.0e-3f);
        EXPECT_NEAR ((clipper::softKnee (2 - k + d, k) - clipper::softKnee (2 - k - d, k)) / (2 * d), 0.0f, 2.0e-2f);
        // The sweep runs past 2 - k on both sides, so the identity, the parabola and the flat part
        // are all compared. EXPECT_FLOAT_EQ allows 4 ulps, which covers the prepared form's
        // rounding at full scale.
        for (float x = -3.0f; x <= 3.0f; x += 0.01f)
            EXPECT_FLOAT_EQ (clipper::softKneePrepared (x, k, 1.0f / (4.0f * (1.0f - k))), clipper::softKnee (x, k));
    }
}

TEST (ClipCurves, DensityCurveLiftsQuietPartsByHalfAndMeetsFullScaleFlat)
{
    EXPECT_NEAR (slope (clipper::densityCurve, 0.0f), 1.5f, 1.0e-3f);
    EXPECT_FLOAT_EQ (clipper::densityCurve (1.0f), 1.0f);
    EXPECT_NEAR (slope (clipper::densityCurve, 0.999f), 0.0f, 1.0e-2f);
    EXPECT_FLOAT_EQ (clipper::densityCurve (-4.0f), -1.0f);
    EXPECT_FLOAT_EQ (clipper::densityCurve (-0.3f), -clipper::densityCurve (0.3f));
    // Monotonic: more in never gives less out.
    for (float x = 0.0f; x < 1.0f; x += 0.001f)
        EXPECT_LE (clipper::densityCurve (x), clipper::densityCurve (x + 0.001f) + 1.0e-7f) << x;
}

TEST (ClipCurves, KneeStartFallsFromOneToHalfOverTheFirstSixDecibelsOfDrive)
{
    // 3 dB is half of the 6 dB range: 1 - 0.5 x 0.5 = 0.75. 18 and -2 dB land on the clamp's two
    // ends.
    const std::pair<float, float> cases[] = { { 0.0f, 1.0f }, { 3.0f, 0.75f }, { 6.0f, 0.5f }, { 18.0f, 0.5f }, { -2.0f, 1.0f } };
    for (const auto& [drive, knee] : cases)
        EXPECT_FLOAT_EQ (clipper::kneeStart (drive), knee) << drive;
}
} // namespace qv::clipper
