// Pictures of the meters window from real signals played through the processor, for people to
// look at (under test-output/meters), with a few checks that each layout drew what it should.

#include "meters/editor/LumetraEditor.h"
#include "meters/processor/LumetraProcessor.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::meters
{
namespace
{
/** A mix-like stereo signal: a chord, a kick every half second, noise; level in dB. */
struct Music
{
    // Matches the 48000.0 that the tests pass to prepareToPlay; a different value would shift the
    // pitches and the kick's spacing.
    double rate = 48000.0;
    double gainDb = 0.0;
    double width = 0.1; // 0: the same on both sides
    // Counts samples over all fill() calls, so phase and kick timing run on unbroken from block to
    // block and from one play() to the next.
    juce::int64 t = 0;
    // The fixed seed gives the same noise on each run, which keeps pictures and checks repeatable.
    juce::Random random { 3 };

    // Overwrites channels 0 and 1 of the whole buffer, so `b` needs at least two channels and
    // nothing of its earlier content remains there.
    void fill (juce::AudioBuffer<float>& b)
    {
        // Decibels to a linear factor: -20 dB gives 0.1, and -100 dB gives 0.00001, which is
        // nearly silent but not zero.
        const double g = std::pow (10.0, gainDb / 20.0);
        for (int i = 0; i < b.getNumSamples(); ++i, ++t)
        {
            const double s = (double) t / rate;
            // The decay restarts every 0.5 s, by when it has fallen to exp(-9), about 0.0001. 52
            // Hz makes exactly 26 cycles in that time, so each kick starts at a zero crossing and
            // does not click.
            const double kick = std::exp (-18.0 * std::fmod (s, 0.5)) * std::sin (2 * juce::MathConstants<double>::pi * 52.0 * s);
            const double chord = 0.25 * std::sin (2 * juce::MathConstants<double>::pi * 220.0 * s)
                               + 0.2 * std::sin (2 * juce::MathConstants<double>::pi * 329.6 * s + 0.3)
                               + 0.15 * std::sin (2 * juce::MathConstants<double>::pi * 440.0 * s + 1.1);
            const double noise = 0.05 * (random.nextDouble() - 0.5);
            const double mid = 0.6 * kick + chord + noise;
            // Added on the left and subtracted on the right. A width of 0.1 gives a side signal
            // within ±0.05; 0 leaves both channels equal.
            const double side = width * (random.nextDouble() - 0.5);
            b.setSample (0, i, (float) (g * (mid + side)));
            b.setSample (1, i, (float) (g * (mid - side)));
        }
    }
};

/** Plays `seconds` of the signal through the processors and runs the panels' timers along. */
void play (std::vector<std::pair<LumetraProcessor*, Music*>> sources, std::vector<LumetraPanel*> panels, double seconds)
{
    // 1600 / 48000 is 1/30 s, the step given to tick() below. Change the two together, or the
    // panels' time drifts away from the audio's.
    const int block = 1600; // one timer tick of audio at 48 kHz
    juce::AudioBuffer<float> b (2, block);
    juce::MidiBuffer midi;
    // 0.5 seconds makes 15 rounds; a fraction of a round is dropped.
    for (int k = 0; k < (int) (seconds * 30.0); ++k)
    {
        for (auto& [p, music] : sources)
        {
            // One buffer serves all sources in turn. Refilling it before each processBlock() keeps
            // one processor's output out of the next one's input.
            music->fill (b);
            p->processBlock (b, midi);
        }
        // Panels advance only after every source has had its block, so a board sees all tracks at
        // the same moment. Nothing is painted here; that happens in save() and snapshot().
        for (auto* panel : panels)
            panel->tick (1.0f / 30.0f);
    }
}

void save (juce::Component& c, const juce::String& name)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    const auto file = qtest::outputFolder ("meters").getChildFile (name + ".png");
    // A FileOutputStream on an existing file starts at its end, so without this a second run would
    // append its picture to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // On failure this leaves save() only; the calling test is marked as failed but goes on.
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Counts exact ARGB matches only, so the blended pixels at antialiased edges are left out. The
// area's right and bottom edges are exclusive.
int countColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getARGB() == colour.getARGB())
                ++n;
    return n;
}

// Scale 1 makes image pixels equal component coordinates, which the pixel checks in the tests rely
// on.
juce::Image snapshot (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }
} // namespace

TEST (LumetraRender, DefaultAndNarrowStrips)
{
    LumetraProcessor p;
    // The processor is declared before its editor in each test, so the editor, which refers to it,
    // is destroyed first.
    p.prepareToPlay (48000.0, 1600);
    p.view().markers[5] = { { -14.0f, "SPOTIFY", 1 }, { -9.0f, "CLUB", 3 } };
    LumetraEditor editor (p);
    Music music;
    music.gainDb = -4.0;
    play ({ { &p, &music } }, { &editor.panel }, 6.0);
    save (editor, "default-252x940");
    const auto image = snapshot (editor);
    // The bars drew green where the level is below its threshold.
    EXPECT_GT (countColour (image, { 0, 0, 252, 600 }, meters::accentGreen), 500);

    // The powers of two add up to 239: the lowest eight bits without 16. The view is changed
    // behind the panel's back, hence the rebuild() after it.
    p.view().shown = 1 + 2 + 4 + 8 + 32 + 64 + 128;
    editor.panel.rebuild();
    editor.setSize (180, 900);
    play ({ { &p, &music } }, { &editor.panel }, 1.0);
    EXPECT_TRUE (editor.panel.readoutList().isVisible());
    save (editor, "narrow-180x900");

    editor.setSize (110, 600);
    play ({ { &p, &music } }, { &editor.panel }, 0.5);
    save (editor, "narrow-110x600");
}

TEST (LumetraRender, AcrossAndGrid)
{
    LumetraProcessor p;
    p.prepareToPlay (48000.0, 1600);
    // 511 sets all nine low bits.
    p.view().shown = 511;
    p.view().target = 1;
    p.view().markers[0] = { { -6.0f, "", 0 } };
    p.view().markers[2] = { { -18.0f, "PAD", 2 } };
    LumetraEditor editor (p);
    editor.setSize (1000, 560);
    Music music;
    music.gainDb = -6.0;
    music.width = 0.6;
    play ({ { &p, &music } }, { &editor.panel }, 5.0);
    save (editor, "across-1000x560");
    // Wider than high: the bars lie across, none of them small.
    for (auto* s : editor.panel.meterStrips())
        if (s->meter != meters::integratedMeter && s->meter != meters::rangeMeter)
        {
            EXPECT_TRUE (s->horizontal) << s->meter;
            EXPECT_FALSE (s->small) << s->meter;
        }
    // Taken before the size and palette change, for comparison with the light picture at the same
    // 1000x560 size.
    const auto dark = snapshot (editor);

    editor.setSize (900, 170);
    play ({ { &p, &music } }, { &editor.panel }, 0.5);
    // Here the integrated and range meters are included, unlike in the check of the wide layout
    // above.
    for (auto* s : editor.panel.meterStrips())
        EXPECT_TRUE (s->small);
    save (editor, "grid-900x170");

    p.view().dark = false;
    editor.panel.setDark (false);
    editor.setSize (1000, 560);
    play ({ { &p, &music } }, { &editor.panel }, 0.5);
    save (editor, "across-light-1000x560");
    // The same layout in the light set: its background where the dark one had its own.
    const auto light = snapshot (editor);
    EXPECT_EQ (dark.getPixelAt (2, 300), uikit::makePalette (true, meters::accentGreen).back);
    EXPECT_EQ (light.getPixelAt (2, 300), uikit::makePalette (false, meters::accentGreen).back);
}

TEST (LumetraRender, BoardOfAllTracks)
{
    LumetraProcessor a, b, c;
    // The third track has neither a name nor a colour, to bring out the fallback label "TRACK 3";
    // "Kick" is expected in capitals.
    const char* names[] = { "Kick", "Bass", "" };
    const juce::uint32 colours[] = { 0xffe0589b, 0xff3fc6c6, 0 };
    LumetraProcessor* all[] = { &a, &b, &c };
    for (int i = 0; i < 3; ++i)
    {
        all[i]->prepareToPlay (48000.0, 1600);
        juce::AudioProcessor::TrackProperties t;
        t.name = names[i];
        t.colour = juce::Colour (colours[i]);
        all[i]->updateTrackProperties (t);
    }
    a.view().markers[0] = { { -8.0f, "KICK", 0 } };
    b.view().markers[5] = { { -18.0f, "BASS", 1 } };
    a.view().board = true;
    LumetraEditor editor (a);
    editor.setSize (900, 420);
    // The editor is given only `a`, yet a strip for each of the three processors is expected. The
    // assertion also ends the test before the indexing below could run past the list.
    ASSERT_EQ (editor.panel.meterStrips().size(), 3);
    Music ma, mb, mc;
    ma.gainDb = -3.0;
    mb.gainDb = -10.0;
    mc.gainDb = -20.0;
    play ({ { &a, &ma }, { &b, &mb }, { &c, &mc } }, { &editor.panel }, 5.0);
    EXPECT_EQ (editor.panel.meterStrips()[0]->label, "KICK");
    EXPECT_EQ (editor.panel.meterStrips()[2]->label, "TRACK 3");
    EXPECT_TRUE (editor.panel.pupPage().isVisible());
    EXPECT_EQ (editor.panel.pupPage().card.titleText, "THIS TRACK");
    save (editor, "board-900x420");

    editor.setSize (300, 900);
    play ({ { &a, &ma }, { &b, &mb }, { &c, &mc } }, { &editor.panel }, 0.5);
    save (editor, "board-300x900");
}

TEST (LumetraRender, PupScreenAndAdviceCard)
{
    LumetraProcessor p;
    p.prepareToPlay (48000.0, 1600);
    p.view().target = 1;
    p.view().focus = 5;
    LumetraEditor editor (p);
    editor.setSize (360, 820);
    ASSERT_EQ (editor.panel.meterStrips().size(), 1);
    Music music;
    music.gainDb = -8.0;
    play ({ { &p, &music } }, { &editor.panel }, 8.0);
    // A reference, not a copy: it shows the card as the last play() left it, so a later play() may
    // change what it reads.
    const auto& card = editor.panel.pupPage().card;
    EXPECT_TRUE (card.headline.endsWith ("UNDER SPOTIFY")) << card.headline;
    EXPECT_TRUE (card.message.isNotEmpty());
    save (editor, "advice-focus-360x820");
    save (editor.panel.pupPage(), "advice-card");

    // Wide: the pup screen at the right, the focused meter lying across.
    editor.setSize (1100, 380);
    music.gainDb = -2.0;
    play ({ { &p, &music } }, { &editor.panel }, 6.0);
    save (editor, "pup-wide-1100x380");

    // The pup asks for food: the bowl shows, the bubble speaks.
    editor.panel.pupPage().pup.need = mascot::Pup::hungry;
    // Takes effect from the next block; the signal's position is kept, so the music just drops to
    // near silence.
    music.gainDb = -100.0;
    play ({ { &p, &music } }, { &editor.panel }, 3.0);
    // Saving paints the page, and the bowl's area comes from painting, so this has to precede the
    // check of bowlRect.
    save (editor.panel.pupPage(), "pup-hungry");
    EXPECT_FALSE (editor.panel.pupPage().pup.bowlRect.isEmpty());
}

TEST (LumetraRender, NoMetersAndAbout)
{
    // No audio is prepared or played in this test; it covers layout and painting alone.
    LumetraProcessor p;
    p.view().shown = 0;
    p.view().pup = false;
    LumetraEditor editor (p);
    editor.setSize (252, 400);
    save (editor, "no-meters-252x400");
    const auto image = snapshot (editor);
    // Counts bright pixels in rows 150 to 299 over the full width; more than 30 are taken as proof
    // that text was drawn.
    int lit = 0; // the hint's letters
    for (int y = 150; y < 300; ++y)
        for (int x = 0; x < 252; ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT (lit, 30);

    // 99 is 64 + 32 + 2 + 1, so four bits are set before the about page opens.
    p.view().shown = 99;
    editor.panel.rebuild();
    editor.panel.openAbout();
    EXPECT_EQ (editor.getWidth(), 700);
    EXPECT_EQ (editor.getHeight(), 460);
    save (editor, "about-700x460");
    // Closing has to bring back the 252x400 that the editor had before openAbout() enlarged it.
    editor.panel.closeAbout();
    EXPECT_EQ (editor.getWidth(), 252);
    EXPECT_EQ (editor.getHeight(), 400);
}

TEST (LumetraRender, FocusedStripWithMarkers)
{
    LumetraProcessor p;
    p.prepareToPlay (48000.0, 1600);
    p.view().focus = 0;
    // Counts from 0 in the order listed below, not by level: 2 picks BASS at -12, which the card's
    // first line then shows.
    p.view().focusMarker = 2;
    p.view().markers[0] = { { -6.0f, "KICK", 0 }, { -10.0f, "SNARE", 1 }, { -12.0f, "BASS", 2 }, { -24.0f, "", 4 }, { -1.0f, "CEILING", 3 } };
    LumetraEditor editor (p);
    editor.setSize (420, 820);
    Music music;
    music.gainDb = -9.0;
    play ({ { &p, &music } }, { &editor.panel }, 3.0);
    ASSERT_EQ (editor.panel.meterStrips().size(), 1);
    save (editor, "focus-markers-420x820");
    EXPECT_EQ (editor.panel.meterStrips()[0]->markerBoxes.size(), 5u); // found by the paint
    EXPECT_EQ (editor.panel.pupPage().card.line1, "BASS  -12");

    editor.setSize (1200, 400);
    play ({ { &p, &music } }, { &editor.panel }, 1.0);
    save (editor, "focus-markers-1200x400");
}
} // namespace qv::meters
