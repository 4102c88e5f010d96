// Pictures of the window with the key strip, the wave view and the kit list: program 1's starter
// kit, and a loop dropped onto a key over the tone (two layers there), in the dark and the light
// look, written under test-output/tembrix.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/kits/tests/KitsTestSupport.h"

namespace qv::sampler
{
namespace
{
using edtest::Rig;

/** A stereo two-second loop of four decaying hits, written as a 24-bit WAV. */
bool writeLoop (const juce::File& file)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    auto out = file.createOutputStream();
    if (out == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), 48000.0, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    out.release();
    juce::AudioBuffer<float> audio (2, 96000);
    juce::Random random (7);
    for (int i = 0; i < 96000; ++i)
    {
        const double t = (i % 24000) / 48000.0;
        const float hit = (float) (std::exp (-t * 9.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 70.0 * t));
        const float noise = (random.nextFloat() * 2.0f - 1.0f) * (float) std::exp (-t * 30.0) * 0.4f;
        audio.setSample (0, i, 0.7f * hit + noise);
        audio.setSample (1, i, 0.6f * hit - noise);
    }
    return writer->writeFromAudioSampleBuffer (audio, 0, 96000);
}

/** Pixels of the area within 40 of the colour. */
int near (const juce::Image& image, juce::Rectangle<int> area, juce::Colour c) { return qtest::countNear (image, area, c, 40); }
} // namespace

TEST (TembrixKeysPictures, TheStarterKitAndADroppedLoopInBothLooks)
{
    const kitstest::Folder folder ("keys-pictures");
    const auto loop = folder / "drum loop.wav";
    ASSERT_TRUE (writeLoop (loop));

    for (const bool dropped : { false, true })
        for (const bool dark : { true, false })
        {
            Rig rig;
            auto& panel = rig.panel();
            auto& p = *rig.processor;
            panel.setDarkMode (dark);
            auto& strip = *dynamic_cast<KeyStrip*> (panel.room ("key strip").findChildWithID ("keys"));
            auto& wave = *dynamic_cast<WaveView*> (panel.room ("wave view").findChildWithID ("wave"));
            p.editing().pick (0);
            if (dropped)
            {
                // Over the tone, which spans the keys: the key then has two layers.
                strip.itemDropped ({ juce::var ("file:" + loop.getFullPathName()), &strip, strip.keyBounds (62).getCentre().roundToInt() });
                ASSERT_TRUE (qtest::pumpUntil ([&] { return p.editing().zones()[(size_t) p.editing().picked()].sample != nullptr; }, 20000));
                const int picked = p.editing().picked();
                p.editing().editZone (picked, [] (Zone& z) {
                    z.loop = true;
                    z.loopStart = 0.25f;
                    z.loopEnd = 0.75f;
                    z.fadeIn = 40.0f;
                    z.fadeOut = 120.0f;
                    z.chopBy = ChopBy::byHand;
                    z.cuts = { 0.25f, 0.5f, 0.75f };
                });
                p.kitState().window().setLastKey (62);
            }
            for (int i = 0; i < 3; ++i)
            {
                panel.timerCallback();
                wave.timerCallback();
            }
            const auto name = juce::String ("keys-") + (dropped ? "loop" : "starter") + (dark ? "-dark" : "-light");
            const auto image = edtest::savePicture (*rig.editor, name);
            const auto& palette = panel.look.palette;

            const auto stripArea = strip.getScreenBounds() - rig.editor->getScreenPosition();
            const auto waveArea = wave.getScreenBounds() - rig.editor->getScreenPosition();
            EXPECT_GT (near (image, stripArea, palette.accent), 40) << name << ": the picked range bar and the keys with sounds";
            // The played part: accent bars on the dark look, dark gold caps on the light one.
            EXPECT_GT (near (image, waveArea, dark ? palette.accent : juce::Colour (0xff8a6408)), 400) << name << ": the waveform";
            if (dropped)
            {
                EXPECT_EQ (p.kitEdits().zonesOnKey (62).size(), 2) << name;
                EXPECT_FALSE (wave.prevLayerBox.isEmpty()) << name << ": the layer controls show";
                const auto badge = strip.keyBounds (62);
                const juce::Rectangle<int> disc (juce::roundToInt (badge.getCentreX()) - 6 + stripArea.getX(),
                                                 juce::roundToInt (badge.getBottom()) - 32 + stripArea.getY(), 12, 12);
                EXPECT_GT (near (image, disc, juce::Colour (0xff222222)), 20) << name << ": the layer badge";
            }
        }
}
} // namespace qv::sampler

namespace qv::sampler
{
// The strip shows 28 whole white keys from C1; the next one, key 72, lies under the right arrow's
// translucent plate. Its name must not show through the plate, while the names of the whole keys
// stay, at the window's larger scale as at 1.
TEST (TembrixKeysPictures, NoKeyNameShowsUnderTheRightArrow)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        Rig rig (edtest::Kit::empty, scale);
        auto& strip = *dynamic_cast<KeyStrip*> (rig.panel().room ("key strip").findChildWithID ("keys"));
        strip.setFirstWhiteKey (14);
        ASSERT_EQ (strip.lastNote, 72);
        const auto name = "keys-right-arrow-" + juce::String (scale);
        const auto image = edtest::savePicture (strip, name, scale);
        const auto px = [scale] (juce::Rectangle<float> r) { return (r * scale).getSmallestIntegerContainer(); };
        const juce::Colour ink (0xff4a4a4a);

        const auto c3 = strip.keyBounds (60);
        const auto c3Name = px ({ c3.getX() + 1.0f, c3.getBottom() - 18.0f, c3.getWidth() - 2.0f, 14.0f });
        EXPECT_GT (qtest::countNear (image, c3Name, ink, 60), 4) << name << ": a whole key keeps its name";

        // The plate over key 72, in the rows of a key name, against the same plate higher up
        // (below the arrow's point), where nothing but the key's body is under it.
        const float kh = strip.keyHeight(), plateX = (float) strip.getWidth() - 16.0f;
        const auto rows = px ({ plateX + 1.0f, kh - 18.0f, 12.0f, 14.0f });
        const auto plain = image.getPixelAt (rows.getCentreX(), juce::roundToInt ((kh - 24.0f) * scale));
        EXPECT_EQ (rows.getWidth() * rows.getHeight() - qtest::countNear (image, rows, plain, 24), 0)
            << name << ": key 72's name shows through the arrow's plate";
    }
}
} // namespace qv::sampler
