#include "uikit/mod/StepFills.h"

namespace qv::uikit
{
void fillStepLane (mod::Lane& lane, int pattern, juce::Random& random)
{
    const int n = juce::jlimit (1, mod::laneSteps, lane.length.load());
    for (int i = 0; i < mod::laneSteps; ++i)
    {
        float v = 0.0f;
        switch (pattern)
        {
            case 1: v = i % 2 == 0 ? 1.0f : 0.0f; break;
            case 2: v = i % 3 == 0 ? 1.0f : 0.0f; break;
            case 3: v = i % 4 == 0 ? 1.0f : 0.25f; break;
            case 4: v = (float) ((i % n) + 1) / (float) n; break;
            case 5: v = 1.0f - (float) (i % n) / (float) n; break;
            case 6: v = random.nextFloat() < 0.3f ? 0.0f : 0.25f + 0.75f * random.nextFloat(); break;
            case 7: v = 1.0f; break;
            default: v = 0.0f; break;
        }
        lane.first[(size_t) i].store (v);
        for (auto& more : lane.more[(size_t) i])
            more.store (v);
        lane.parts[(size_t) i].store (1);
    }
}

void addFillPatternItems (juce::PopupMenu& menu)
{
    static const char* const names[] = { "every other", "every third", "on the beat", "rising", "falling", "random" };
    for (int i = 0; i < 6; ++i)
        menu.addItem (i + 1, names[i]);
    menu.addSeparator();
    menu.addItem (7, "all full");
    menu.addItem (8, "all off");
}
} // namespace qv::uikit
