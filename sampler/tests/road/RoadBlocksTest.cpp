// The sampler's audio road sounds the same whatever the host's block: the starter kit's notes,
// as the program comes and with the effects on, rendered in blocks of 1, 7, 32, 63 and 100
// samples match the same render in blocks of 512 within float rounding.

#include "sampler/tests/TembrixTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::sampler
{
using namespace gtest;

namespace
{
/** A second and a half of chords and drums on the starter kit, notes off the 64-sample grid. */
std::vector<Event> starterNotes()
{
    std::vector<Event> events;
    for (const double at : { 0.0013, 0.5071 })
        for (const int note : { 48, 52, 55, 60, 64, 67 })
        {
            events.push_back (on (at, note, 90 + note % 17));
            events.push_back (off (at + 0.4319, note));
        }
    const int drums[] = { 36, 42, 38, 42, 36, 46, 38, 42 };
    for (int i = 0; i < 8; ++i)
    {
        events.push_back (on (0.0401 + i * 0.1251, drums[i], 110));
        events.push_back (off (0.0401 + i * 0.1251 + 0.0997, drums[i]));
    }
    return events;
}

struct Render
{
    const char* what;
    std::vector<std::pair<const char*, float>> settings; // plain values
};

std::unique_ptr<TembrixProcessor> starter (const Render& s)
{
    auto p = prepared (512);
    p->setCurrentProgram (1);
    for (const auto& [id, value] : s.settings)
        p->setPlain (id, value);
    return p;
}
} // namespace

TEST (TembrixRoadBlocks, AnyBlockSizeRendersWhatBlocksOf512Render)
{
    const Render setups[] = {
        { "as the program comes", {} },
        { "effects on", { { "drive", 0.3f }, { "chorus", 0.4f }, { "echo", 0.3f }, { "room", 0.3f }, { "trem", 0.3f }, { "bands", 1.0f } } },
    };
    const auto events = starterNotes();
    for (const auto& s : setups)
    {
        SCOPED_TRACE (s.what);
        auto reference = starter (s);
        const auto expected = play (*reference, 1.5, events, 512);
        double loudest = 0.0;
        for (const float x : expected.left)
            loudest = std::max (loudest, (double) std::abs (x));
        ASSERT_GT (loudest, 0.05) << "the kit must sound for the comparison to mean anything";
        for (const int block : { 1, 7, 32, 63, 100 })
        {
            SCOPED_TRACE (block);
            auto p = starter (s);
            const auto got = play (*p, 1.5, events, block);
            ASSERT_EQ (got.left.size(), expected.left.size());
            double worst = 0.0;
            int at = 0;
            for (size_t i = 0; i < got.left.size(); ++i)
            {
                const double d = std::max (std::abs ((double) got.left[i] - expected.left[i]),
                                           std::abs ((double) got.right[i] - expected.right[i]));
                if (d > worst)
                {
                    worst = d;
                    at = (int) i;
                }
            }
            EXPECT_LT (worst, 1.0e-5) << "first worst difference at sample " << at;
        }
    }
}
} // namespace qv::sampler
