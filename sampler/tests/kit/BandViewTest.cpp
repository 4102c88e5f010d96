// The three-band picture on MIX & FX / BANDS: the spectrum follows the mix while sound comes in,
// and the analysis rests when nothing new does (the host stopped, the mix held silent, the page
// not shown); the picture over a rendered signal the bands squeeze; the split readouts' texts.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/MoveTestSupport.h"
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
    panel.showPage (PageId ("BANDS"));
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
    panel.showPage (PageId ("EQ"));
    rig.play (noteOn (60));
    for (int t = 0; t < 20; ++t)
    {
        rig.play();
        panel.timerCallback();
    }
    EXPECT_EQ (view.analyses, before) << "analysed while the page was not shown";
    // Back on the page the sound comes in again.
    panel.showPage (PageId ("BANDS"));
    for (int t = 0; t < 5; ++t)
    {
        rig.play();
        panel.timerCallback();
    }
    EXPECT_GT (view.analyses, before);
    EXPECT_GT (loudestBand (view), -60.0f);
}
} // namespace qv::sampler

namespace qv::sampler
{
// A held chord rendered through the bands with every threshold at its lowest: the tick takes the
// squeeze each band does, the band that carries the chord reads it in dB with its bar in the
// accent, and the spectrum stands over the floor; in both looks, written under test-output/tembrix.
TEST (TembrixBandView, ThePictureOverARenderedSqueezedSignalInBothLooks)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        auto& panel = rig.panel();
        auto& p = *rig.processor;
        panel.setDarkMode (dark);
        auto& view = dynamic_cast<KitPage&> (panel.room ("kit page")).bandView;
        movetest::setPlain (p, "bands", 1.0f);
        for (const char* band : { "1", "2", "3" })
        {
            movetest::setPlain (p, juce::String ("thresh") + band, -40.0f);
            movetest::setPlain (p, juce::String ("band") + band, 1.0f);
        }
        panel.showPage (PageId ("BANDS"));
        ASSERT_TRUE (view.isVisible());

        juce::MidiBuffer chord;
        for (const int key : { 48, 60, 64, 67 })
            chord.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 120), 0);
        rig.play (chord);
        // Long enough for the spectrum's window (8192 samples) to hold nothing but the chord.
        for (int t = 0; t < 12; ++t)
        {
            rig.play();
            panel.timerCallback();
        }
        float most = 0.0f;
        int squeezed = -1;
        for (int b = 0; b < 3; ++b)
            if (view.amount[b] > 3.0f && view.amount[b] > most)
            {
                most = view.amount[b];
                squeezed = b;
            }
        EXPECT_GT (*std::max_element (view.bandLevels.begin(), view.bandLevels.end()), -60.0f) << "the spectrum off the floor";
        const auto look = juce::String (dark ? "dark" : "light");
        ASSERT_GE (squeezed, 0) << look << ": no band squeezed the chord by 3 dB";
        view.repaint();
        const auto image = edtest::savePicture (*rig.editor, "bands-squeezed-" + look);
        const auto& palette = panel.look.palette;
        const auto area = panel.getLocalArea (view.getParentComponent(), view.getBounds());
        EXPECT_GT (qtest::countNear (image, area, palette.text, 40), 150) << look << ": the spectrum's line and the bands' names";
        // The squeezed band's bar, in the accent on its track under the band, wider than the
        // 5-pixel stub a band shows with nothing to squeeze.
        const float edges[4] = { 0.0f, view.xForFrequency (view.splitValue (1)), view.xForFrequency (view.shownHighSplit()),
                                 (float) view.getWidth() };
        const int left = area.getX() + (int) edges[squeezed] + 8, right = area.getX() + (int) edges[squeezed + 1] - 8;
        const juce::Rectangle<int> bar (left, area.getBottom() - 24, right - left, 1);
        EXPECT_GT (qtest::countNear (image, bar, palette.accent, 40), 8) << look << ": band " << squeezed << " squeezed "
                                                                          << most << " dB";
    }
}

// The split readouts: whole hertz below 1000, kHz with one decimal from there, halves up.
TEST (TembrixBandView, SplitTextsReadWholeHertzThenKilohertzHalvesUp)
{
    struct Case
    {
        float hz;
        const char* text;
    };
    for (const auto& c : { Case { 20.0f, "20 HZ" }, Case { 440.0f, "440 HZ" }, Case { 440.5f, "441 HZ" },
                           Case { 999.4f, "999 HZ" }, Case { 999.5f, "1.0 KHZ" }, Case { 1000.0f, "1.0 KHZ" },
                           Case { 1249.0f, "1.2 KHZ" }, Case { 1250.0f, "1.3 KHZ" }, Case { 2450.0f, "2.5 KHZ" },
                           Case { 20000.0f, "20.0 KHZ" } })
        EXPECT_EQ (BandView::formatHz (c.hz), juce::String (c.text)) << c.hz;
}

// The drag maths: the axis is logarithmic from 20 Hz to 20 kHz across the view (held at its
// ends), a split is caught within 10 pixels (the nearer first), and a split dragged towards the
// other stops 1.5 times away from it.
TEST (TembrixBandView, TheAxisTheCatchAndTheSplitsDistance)
{
    edtest::Rig rig;
    auto& view = dynamic_cast<KitPage&> (rig.panel().room ("kit page")).bandView;
    view.setSize (600, 120);
    struct Axis
    {
        float hz, x;
    };
    for (const auto& a : { Axis { 20.0f, 0.0f }, Axis { 200.0f, 200.0f }, Axis { 2000.0f, 400.0f }, Axis { 20000.0f, 600.0f },
                           Axis { 5.0f, 0.0f }, Axis { 40000.0f, 600.0f } })
        EXPECT_NEAR (view.xForFrequency (a.hz), a.x, 0.01f) << a.hz;
    for (const auto& a : { Axis { 20.0f, -50.0f }, Axis { 200.0f, 200.0f }, Axis { 2000.0f, 400.0f }, Axis { 20000.0f, 700.0f } })
        EXPECT_NEAR (view.frequencyForX (a.x), a.hz, a.hz * 1e-4f) << a.x;

    auto& xlow = *rig.processor->parameters().getParameter ("xlow");
    auto& xhigh = *rig.processor->parameters().getParameter ("xhigh");
    xlow.setValueNotifyingHost (xlow.convertTo0to1 (200.0f));
    xhigh.setValueNotifyingHost (xhigh.convertTo0to1 (2000.0f));
    const float lowX = view.xForFrequency (view.splitValue (1)), highX = view.xForFrequency (view.splitValue (2));
    struct Catch
    {
        float x;
        int split;
    };
    for (const auto& c : { Catch { lowX, 1 }, Catch { lowX + 9.5f, 1 }, Catch { lowX - 10.5f, 0 }, Catch { highX - 9.0f, 2 },
                           Catch { highX + 10.5f, 0 }, Catch { (lowX + highX) / 2.0f, 0 } })
        EXPECT_EQ (view.splitAt (c.x), c.split) << c.x;

    // The low split pushed up stops 1.5 times under the high one (and inside its own range)...
    view.setSplit (1, 5000.0f);
    EXPECT_NEAR (view.splitValue (1), xlow.getNormalisableRange().snapToLegalValue (2000.0f / 1.5f), 1.0f);
    // ...and the high one pulled down stops 1.5 times over the low one.
    const float low = view.splitValue (1);
    view.setSplit (2, 100.0f);
    EXPECT_NEAR (view.splitValue (2), low * 1.5f, 1.0f);
}
} // namespace qv::sampler
