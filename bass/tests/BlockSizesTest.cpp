// What the synth plays must not hang on how the host cuts its blocks: the settings, the
// modulation and the smoothing steps are taken on a grid of control periods that runs across
// blocks. Each patch below plays the same notes in blocks of 1, 7, 32, 63 and 100 samples and in
// blocks of 512, and the outputs must agree to float rounding.
//
// The distortion is left out: JUCE's oversampler snaps its filter states below 1e-8 to zero at
// the end of every call, and at a note's onset the distortion's level match magnifies that into
// a difference of its own that fades over its glide.

#include "bass/tests/GruntelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace qv::bass
{
namespace
{
using namespace gtest;

struct Patch
{
    const char* name;
    std::function<void (GruntelProcessor&)> setUp;
};

void plainPoly (GruntelProcessor& p)
{
    set (p, "mono", 0.0f);
    set (p, "fxon", 0.0f);
}

void everyEffectButDistortion (GruntelProcessor& p)
{
    set (p, "mono", 0.0f);
    set (p, "saturate", 0.4f);
    set (p, "lowcut", 60.0f);
    set (p, "highcut", 9000.0f);
    for (const auto& [id, value] : { std::pair { "trnon", 1.0f }, { "tatk", 0.5f }, { "tsus", -0.3f }, { "chon", 1.0f },
                                     { "chmix", 0.3f }, { "dlmix", 0.3f }, { "dlduck", 0.5f }, { "rvon", 1.0f },
                                     { "rvmix", 0.3f }, { "eqlow", 3.0f }, { "eqmid", -2.0f }, { "eqhigh", 2.0f },
                                     { "bands", 1.0f } })
        set (p, id, value);
}


void fmGlide (GruntelProcessor& p)
{
    set (p, "dxmode", 1.0f);
    set (p, "glide", 80.0f);
    set (p, "dxsub", 0.5f);
}

// Routes run the render in shorter periods; the volume route ramps the output gain across each.
void routedLfos (GruntelProcessor& p)
{
    set (p, "mono", 0.0f);
    set (p, "lfo1hz", 7.0f);
    set (p, "lfo2hz", 3.0f);
    p.addLfoRoute (0, "cutoff", 0.5f);
    p.addLfoRoute (1, "volume", 0.3f);
    p.addLfoRoute (1, "o2detune", 0.2f);
}

Output render (const Patch& patch, int block)
{
    auto p = std::make_unique<GruntelProcessor>();
    p->setRateAndBufferSizeDetails (rate, 512);
    p->prepareToPlay (rate, 512);
    patch.setUp (*p);
    // Notes off the grid and inside blocks, a chord, a note stolen back and a release tail.
    const std::vector<Event> events { on (0.0101, 40), on (0.2033, 45), on (0.2033, 52), off (0.3007, 40),
                                      on (0.3519, 47), off (0.4411, 45), off (0.4411, 52), off (0.5003, 47) };
    return play (*p, 0.7, events, block);
}

TEST (GruntelBlockSizes, OutputDoesNotDependOnTheHostsBlockLength)
{
    const Patch patches[] = { { "plain poly", plainPoly },
                              { "every effect but the distortion", everyEffectButDistortion },
                              { "fm with glide", fmGlide },
                              { "lfo routes", routedLfos } };
    for (const auto& patch : patches)
    {
        const auto reference = render (patch, 512);
        float loudest = 0.0f;
        for (float x : reference.left)
            loudest = std::max (loudest, std::abs (x));
        ASSERT_GT (loudest, 0.05f) << patch.name << " plays nothing to compare";

        for (int block : { 1, 7, 32, 63, 100 })
        {
            const auto out = render (patch, block);
            ASSERT_EQ (out.left.size(), reference.left.size());
            float worst = 0.0f;
            size_t at = 0;
            for (size_t i = 0; i < out.left.size(); ++i)
                for (float d : { std::abs (out.left[i] - reference.left[i]), std::abs (out.right[i] - reference.right[i]) })
                    if (d > worst)
                    {
                        worst = d;
                        at = i;
                    }
            EXPECT_LE (worst, 1e-5f * loudest) << patch.name << " in blocks of " << block << ", worst at sample " << at;
        }
    }
}
} // namespace
} // namespace qv::bass
