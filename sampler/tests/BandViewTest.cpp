// The three-band picture on MIX & FX / BANDS: the spectrum follows the mix while sound comes in,
// and the analysis rests when nothing new does (the host stopped, the mix held silent, the page
// not shown); the split readouts' texts.

#include "EditorTestSupport.h"
#include "sampler/editor/kit/KitPage.h"

#include <algorithm>

namespace qv::sampler
{
using edtest::Rig;

namespace
{
float loudestBand (const BandView& v) { return *std::max_element (v.bandLevels.begin(), v.bandLevels.end()); }

juce::MidiBuffer noteOn (int key)
{
    juce::MidiBuffer m;
    m.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 110), 0);
    return m;
}

juce::MidiBuffer noteOff (int key)
{
    juce::MidiBuffer m;
    m.addEvent (juce::MidiMessage::noteOff (1, key), 0);
    return m;
}
} // namespace

TEST (TembrixBandView, TheSpectrumFollowsTheMixAndRestsWhenNothingNewComesIn)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& view = dynamic_cast<KitPage&> (panel.room ("kit page")).bandView;
    panel.showPage ("BANDS");
    ASSERT_TRUE (view.isVisible());

    // A held note: the view analyses the mix and its bands rise off the floor.
    rig.play (noteOn (60));
    for (int t = 0; t < 10; ++t)
    {
        rig.play();
        panel.timerCallback();
    }
    EXPECT_GE (view.analyses, 10);
    EXPECT_GT (loudestBand (view), -60.0f);

    // The host stops calling: the ring holds what it held, and no tick analyses it again.
    int before = view.analyses;
    for (int t = 0; t < 20; ++t)
        panel.timerCallback();
    EXPECT_EQ (view.analyses, before) << "analysed a ring that did not move";
    EXPECT_GT (loudestBand (view), -60.0f) << "the picture of the last sound stays";

    // Played again, the note released: the analysis goes on until the silence has been held,
    // and the bands fall to the floor and stay there.
    rig.play (noteOff (60));
    before = view.analyses;
    for (int t = 0; t < 400; ++t)
    {
        rig.play();
        panel.timerCallback();
    }
    EXPECT_GT (view.analyses, before) << "the release was never analysed";
    EXPECT_LT (view.analyses, before + 400) << "a silent mix was analysed on every tick";
    EXPECT_LT (loudestBand (view), -90.0f);
    before = view.analyses;
    const auto shown = view.bandLevels;
    for (int t = 0; t < 40; ++t)
    {
        rig.play();
        panel.timerCallback();
    }
    EXPECT_EQ (view.analyses, before) << "the silence is analysed again and again";
    EXPECT_EQ (view.bandLevels, shown);

    // Another page: the sound plays on, the view analyses nothing.
    before = view.analyses;
    panel.showPage ("EQ");
    rig.play (noteOn (60));
    for (int t = 0; t < 20; ++t)
    {
        rig.play();
        panel.timerCallback();
    }
    EXPECT_EQ (view.analyses, before) << "analysed while the page was not shown";
    // Back on the page the sound comes in again.
    panel.showPage ("BANDS");
    for (int t = 0; t < 5; ++t)
    {
        rig.play();
        panel.timerCallback();
    }
    EXPECT_GT (view.analyses, before);
    EXPECT_GT (loudestBand (view), -60.0f);
}
} // namespace qv::sampler
