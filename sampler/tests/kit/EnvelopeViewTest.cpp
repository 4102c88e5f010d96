// The envelope picture's labels: placed where the shape leaves room, never across the flat
// sustain line, which runs just under the attack dot once the sustain is high and the decay short.

#include "sampler/editor/kit/EnvelopeView.h"
#include "sampler/processor/TembrixProcessor.h"
#include "testing/Pictures.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
TEST (TembrixEnvelopeView, NoLabelCrossesTheSustainPlateau)
{
    struct Case { float attack, decay, sustain; };
    // Normalised attack and decay, sustain as a level.
    for (const auto c : { Case { 0.4f, 0.05f, 0.85f }, Case { 0.5f, 0.1f, 0.8f }, Case { 0.3f, 0.0f, 0.9f },
                          Case { 0.6f, 0.3f, 0.5f }, Case { 0.2f, 0.5f, 0.2f } })
    {
        TembrixProcessor p;
        auto set = [&p] (const char* id, float normalised) { p.parameters().getParameter (id)->setValueNotifyingHost (normalised); };
        set ("attack", c.attack);
        set ("decay", c.decay);
        set ("sustain", p.parameters().getParameter ("sustain")->convertTo0to1 (c.sustain));

        EnvelopeView view (p.parameters());
        view.setSize (410, 96); // as the SHAPE page places it
        const auto where = juce::String (c.attack) + " " + juce::String (c.decay) + " " + juce::String (c.sustain);
        qtest::savePicture (view, "tembrix", "envelope-labels-" + where.replaceCharacter (' ', '-'), 2.0f);

        const auto decayDot = view.dotPosition (1);
        const float plateauWidth = (410.0f - 20.0f) * 0.25f * 0.6f;
        const juce::Rectangle<float> plateau (decayDot.x, decayDot.y - 1.0f, plateauWidth, 2.0f); // the 2-pixel line
        EXPECT_EQ (view.labelBoxes.size(), 3u) << where << ": every label finds a place";
        for (const auto& box : view.labelBoxes)
            EXPECT_FALSE (box.intersects (plateau)) << where << ": a label at " << box.toString() << " lies on the plateau";
    }
}
} // namespace qv::sampler
